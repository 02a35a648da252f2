#pragma once
// The camera's state indicator: a 162 x 32 black box with one white line (the zoom ratio,
// "Freeze On" and the like) at the live view's bottom-right corner, above it the label picture;
// both hide three seconds after the last showing.

#include "platform/ui/CDialog.h"
#include "viewer/IndicatorText.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <filesystem>
#include <functional>

namespace viewer {

class CDoccamIndicatorLogo : public CLxBaseDialog {
public:
    enum : UINT { IDD = 163 };
    explicit CDoccamIndicatorLogo(std::filesystem::path skinFolder);
    BOOL OnInitDialog() override;

protected:
    LRESULT OnNcHitTest(POINT) override { return HTNOWHERE; }

private:
    std::filesystem::path m_skinFolder;
};

class CDoccamIndicatorDialog : public CDialog {
public:
    enum : UINT { IDD = 161 };
    static constexpr int kWidth = 162;
    static constexpr int kHeight = 32;
    static constexpr UINT kShownMs = 3000;

    // values: what the items read at paint time; item: the panel's current item.
    CDoccamIndicatorDialog(std::filesystem::path skinFolder, std::function<IndicatorValues()> values);

    bool CreateIndicator();
    // Shows both at the bottom-right corner of the view (screen coordinates) with that item,
    // and (re)starts the three seconds.
    void ShowAt(const RECT& view, int item);
    // Both at the view's bottom-right corner, shown or not, their hiding time unchanged.
    void PlaceAt(const RECT& view);
    // The picture it paints for the item.
    QImage Picture(int item) const;
    CDoccamIndicatorLogo& Logo() { return m_logo; }

    int m_bReady = 0;
    int m_nItem = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(QPainter&) override { return TRUE; }
    void OnPaint(QPainter& dc) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    std::function<IndicatorValues()> m_values;
    CDoccamIndicatorLogo m_logo;
};

} // namespace viewer
