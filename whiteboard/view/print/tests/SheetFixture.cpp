/*
 * Turns the build's BOARDAPP_IMAGE_DIR definition into a path, outside the header.
 */
#include "whiteboard/view/print/tests/SheetFixture.h"

std::filesystem::path SheetFixture::Image() const
{
    return std::filesystem::path(BOARDAPP_IMAGE_DIR);
}
