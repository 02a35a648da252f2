#pragma once
// What the frame needs of the whiteboard document of its panes.

class IPaneDocument {
public:
    virtual ~IPaneDocument() = default;
    virtual int GetPageCount() const = 0;
    // The document's new-page command: a blank page after the current one.
    virtual void AppendNewPage() = 0;
    // Every page's ping level back to rest, from the last page to the first.
    virtual void ResetPingLevels() = 0;
};
