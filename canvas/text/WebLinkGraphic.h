#pragma once
// The text of a web link. The address itself is the common linkURL; the kind adds the
// editor's address detection and link notifications. Stored as "url_graphic", it is read back
// as a plain text box (its link lives on in the common data).

#include "canvas/text/TextGraphic.h"

class WebLinkGraphic : public TextGraphic {
public:
    WebLinkGraphic();
    ~WebLinkGraphic() override;

    void encode(LxDocArchiver& archiver) override;
    // As a text box's, with no first-insert check.
    void decode(LxDocUNArchiver& unarchiver) override;
};
