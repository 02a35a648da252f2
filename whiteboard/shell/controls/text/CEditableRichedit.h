#pragma once
// A rich-edit field that hands the Enter key to its owner's hook instead of taking it.

#include "platform/richtext/CRichEditCtrl.h"

#include <functional>

class CEditableRichedit : public CRichEditCtrl {
public:
    std::function<void()> m_pfnOnEnter;

    BOOL PreTranslateMessage(MSG* msg) override;
};
