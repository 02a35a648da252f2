/*
 * Stores a picture graphic in a document and reads it back. Encoding lets the base class begin,
 * marks the element with its class id, appends it to the document and then adds the common fields
 * and the picture as encoded PNG. Decoding restores the base part first and hands the stored bytes
 * to SetData.
 */
#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/ImageGraphic.h"

#include <string_view>
#include <vector>

void ImageGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "image_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
    encode_image(archiver);
}

void ImageGraphic::encode_image(LxDocArchiver& archiver)
{
    if (!picture)
        return;
    // Asked for its size first, so the buffer always fits the encoded picture.
    int64_t length = 0;
    GetData(nullptr, &length);
    // A size of zero or less gives an empty buffer, so the coder is then handed no bytes.
    std::vector<unsigned char> bytes(size_t(length > 0 ? length : 0));
    GetData(bytes.data(), &length);
    archiver.m_coder.Encode(bytes.data(), static_cast<unsigned long>(bytes.size()));
    archiver.encodeObjectForKey1("kov_image");
    valueText2 = QStringLiteral("image");
    GraphicArchive::WriteTyped(archiver, "image",
        std::string_view(reinterpret_cast<const char*>(archiver.m_coder.EncodedMessage()),
            archiver.m_coder.encodedLength()));
}

void ImageGraphic::decode(LxDocUNArchiver& unarchiver)
{
    Graphic::decode(unarchiver);
    // The second key is tried only when the first is absent. With neither, this method leaves the
    // picture member alone.
    const ArchiveValue* stored = unarchiver.decodeObjectForKey("kov_image");
    if (!stored)
        stored = unarchiver.decodeObjectForKey("flash_graphic_cachedImage");
    if (!stored)
        return;
    // A damaged picture text, or a picture past the document's budget, reads as undecodable bytes.
    std::vector<unsigned char> bytes;
    GraphicArchive::ReadPicture(unarchiver, *stored, bytes);
    SetData(bytes.data(), int64_t(bytes.size()));
}
