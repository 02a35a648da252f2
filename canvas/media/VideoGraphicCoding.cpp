/*
 * Archives a video item through the shared graphic and image encoders, and restores it through
 * ImageGraphic.
 */
#include "canvas/archive/ArchiveValue.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/media/VideoGraphic.h"

void VideoGraphic::encode(LxDocArchiver& archiver)
{
    Graphic::encode(archiver);
    archiver.SetObjectAttribute("class_id", "video_graphic");
    archiver.m_document.appendRoot(archiver.m_current);
    encode_graphic_common(archiver);
    encode_image(archiver);
}

void VideoGraphic::decode(LxDocUNArchiver& unarchiver)
{
    ImageGraphic::decode(unarchiver);
    // Without this key the url and file type stay as the base decode left them.
    if (const ArchiveValue* path = unarchiver.decodeObjectForKey("flash_graphic_filepath")) {
        graphicData.url = path->toQString();
        videoFileType = VIDEO_FILE_SWF;
    }
}
