// The plug-in's entry points. Filters are handed out by class id to whoever loaded the
// plug-in; nothing is registered anywhere.

#include "camera/filters/camtransform/PropertyPages.h"
#include "camera/filters/camtransform/TransformFilter.h"

#include <cstring>
#include <new>

// Creates a filter or one of two property pages for a textual class id and hands it out as an
// untyped pointer, which is cleared before the id is looked at, so a failed request leaves null
// there.
extern "C" __attribute__((visibility("default"))) camtransform::Result DllGetClassObject(
    const char* classId, void** filter)
{
    if (!filter)
        return camtransform::kFail;
    *filter = nullptr;
    if (!classId)
        return camtransform::kClassNotAvailable;
    // The pages' factories stand beside the filter's.
    if (std::strcmp(classId, camtransform::kColorPageClassId) == 0)
        *filter = static_cast<camtransform::PropertyPage*>(new (std::nothrow) camtransform::TwoOutProperty2);
    else if (std::strcmp(classId, camtransform::kSensorPageClassId) == 0)
        *filter = static_cast<camtransform::PropertyPage*>(new (std::nothrow) camtransform::TwoOutProperty5);
    // Null here means either that the id named no page or that the allocation failed, so the ids
    // are compared again to tell the two apart.
    if (*filter)
        return camtransform::kOk;
    if (std::strcmp(classId, camtransform::kColorPageClassId) == 0
        || std::strcmp(classId, camtransform::kSensorPageClassId) == 0)
        return long(0x8007000E);
    if (std::strcmp(classId, camtransform::kClassId) != 0)
        return camtransform::kClassNotAvailable;
    // The caller gets the address of the VideoTransformFilter base as a void pointer and must
    // convert it back to exactly that type.
    auto* created = new (std::nothrow) camtransform::TransformFilter;
    if (!created)
        return long(0x8007000E); // out of memory
    *filter = static_cast<camtransform::VideoTransformFilter*>(created);
    return camtransform::kOk;
}

extern "C" __attribute__((visibility("default"))) camtransform::Result DllCanUnloadNow()
{
    return camtransform::TransformFilter::LiveFilters() == 0 ? camtransform::kOk : camtransform::kFalse;
}
