/*
 * Turns the bytes of one received message into an object. A read position moves forward over the
 * caller's bytes, and a constant table maps a class tag to the factory that makes an empty object
 * of that class. DecodeMessage sets up the position and starts the object read.
 */
#include "whiteboard/camera/sharing/BinaryDecoder.h"

#include "whiteboard/camera/sharing/LxCommands.h"

#include <array>
#include <cstring>

namespace LxTelmir {

namespace {

struct ClassEntry {
    std::string_view tag;
    std::unique_ptr<Object> (*create)();
};

// Gives the factories one common function type, so that they fit in a constant table.
template <class T> std::unique_ptr<Object> make()
{
    return std::make_unique<T>();
}

// Every wire class but the abstract Graphic; fixed for the life of the program.
constexpr std::array<ClassEntry, 19> kClasses{{
    {"LxTelmir::LxColor", make<Color>},
    {"LxTelmir::LxPoint", make<Point>},
    {"LxTelmir::LxRectGraphic", make<RectGraphic>},
    {"LxTelmir::LxEllipse", make<Ellipse>},
    {"LxTelmir::LxRectEraser", make<RectEraser>},
    {"LxTelmir::LxImageGraphic", make<ImageGraphic>},
    {"LxTelmir::LxPath", make<Path>},
    {"LxTelmir::LxQueryMulticastAddressCmd", make<QueryMulticastAddressCmd>},
    {"LxTelmir::LxQueryCapabilityCmd", make<QueryCapabilityCmd>},
    {"LxTelmir::LxQueryCapabilityCmdV2", make<QueryCapabilityCmdV2>},
    {"LxTelmir::LxDocCamCmd", make<DocCamCmd>},
    {"LxTelmir::LxAnnotationCmd", make<AnnotationCmd>},
    {"LxTelmir::LxEraseAllAnnotationCmd", make<EraseAllAnnotationCmd>},
    {"LxTelmir::LxSnapshotCmd", make<SnapshotCmd>},
    {"LxTelmir::LxHighQualitySnapshotCmd", make<HighQualitySnapshotCmd>},
    {"GetContentCmd", make<GetContentCmd>},
    {"SendGraphicCmd", make<SendGraphicCmd>},
    {"EraserCmd", make<EraserCmd>},
    {"EraseCmd", make<EraseCmd>},
}};

} // namespace

bool BinaryDecoder::Read(void* destination, size_t length)
{
    // Compared with what is left instead of adding to the position, so a huge length cannot wrap
    // around. With 3 bytes left, a read of 4 fails and the position stays put.
    if (length > Remaining())
        return false;
    // The start may be null for an empty message, so memcpy is skipped.
    if (length > 0)
        std::memcpy(destination, start_ + position_, length);
    position_ += length;
    return true;
}

void BinaryDecoder::RegisterClasses() { }

std::unique_ptr<Object> BinaryDecoder::CreateObject(std::string_view tag)
{
    for (const ClassEntry& entry : kClasses)
        if (entry.tag == tag)
            return entry.create();
    return nullptr;
}

std::unique_ptr<Object> DecodeMessage(const BYTE* bytes, size_t length)
{
    // Without bytes the length cannot count: reads then fail instead of following a null pointer.
    if (!bytes)
        length = 0;
    BinaryDecoder decoder(bytes, length);
    return decoder.ReadObject();
}

} // namespace LxTelmir
