#pragma once
// The program's own document, which the library marks modified after every change.

#include "platform/base/WinTypes.h"

class LxDocumentOwner {
public:
    virtual ~LxDocumentOwner() = default;
    virtual void SetModifiedFlag(BOOL modified) = 0;
};
