// The plug-in's entry points. Filters are handed out by class id to whoever loaded the
// plug-in; nothing is registered anywhere.

#include "camera/filters/camtransform/TransformFilter.h"

#include <cstring>
#include <new>

extern "C" __attribute__((visibility("default"))) camtransform::Result DllGetClassObject(
    const char* classId, void** filter)
{
    if (!filter)
        return camtransform::kFail;
    *filter = nullptr;
    if (!classId || std::strcmp(classId, camtransform::kClassId) != 0)
        return camtransform::kClassNotAvailable;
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
