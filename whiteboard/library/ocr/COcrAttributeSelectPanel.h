#pragma once
// The OCR panel beside the tool bar: the teacher marks ranges of the page with the shape tool
// (Range Selection), picks a language and starts the run, which cuts each range out of the
// page, makes it black and white, has the first OCR plug-in read it on a worker thread and
// writes the texts to OCRExtractedText.txt in the user's boardapp folder, opened for the
// teacher. While a run is busy the program cannot be closed.

#include "platform/paint/RectF.h"
#include "whiteboard/library/ocr/OcrDialogs.h"
#include "whiteboard/library/ocr/OcrPlugin.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Canvas;
class Graphic;
class OcrPanelHost;

class COcrAttributeSelectPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 9008,
        IDC_START = 9014,
        IDC_RANGE = 9018,
        IDC_DESELECT = 9027,
        IDC_LANGUAGE = 9019,
        IDC_CLOSE = 9020,
    };
    enum Mode { StartMode = 0, RangeMode = 1, DeselectMode = 2, LanguageMode = 3 };
    static constexpr int kShapeTool = 4;
    static constexpr int kNoDrawingTool = 300;

    // language: the language dialog the panel reads the code from.
    COcrAttributeSelectPanel(
        std::filesystem::path installFolder, OcrPanelHost& host, CSelectLanguageDlg& language);
    ~COcrAttributeSelectPanel() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void LoadTexts();

    // The commands.
    void StartOcr();
    void OnRangeSelection();
    void OnRangeDeselection() { ClearRanges(); }
    void OnLanguageSelection();

    void SetMode(int index);
    // The tool bar's OCR button: range selection, unless Start OCR is chosen, or Range
    // De-Selection without Range Selection.
    void ChooseRangeModeFromToolBar();
    // The tool bar's shape tool draws shapes again, not range selectors.
    void EndRangeMode();
    void ShowTips();
    void RemoveRangeSelectors();
    void ClearRanges();
    void ReleaseRangeImages() { m_rangeImages.clear(); }

    // The shape tool and the view.
    bool RangeSelect() const { return m_bRangeSelect; }
    void AddRangeSelector(Graphic* selector, Canvas* page);
    std::optional<RECT> RangeToCapture() const;
    void AddRangeImage(QImage picture);

    // The whole-unit range of a selector's frame; none when narrower or lower than one unit.
    static std::optional<RECT> RangeOf(const paint::RectF& frame);

    bool IsBusy() const { return m_bBusy; }
    bool TipsShowing() const { return m_bTipsShowing; }
    const std::vector<RECT>& Ranges() const { return m_ranges; }
    int SelectedMode() const;
    std::filesystem::path ResultFile() const;
    COcrTipsDlg* Tips() const { return m_pTips.get(); }

    COcrExtractingProgressDlg m_progress;
    CHoverPNGButton m_btnStart, m_btnRange, m_btnDeselect, m_btnLanguage, m_btnClose;

protected:
    void DoDataExchange() override;

private:
    std::array<CHoverPNGButton*, 5> Buttons();
    std::array<CHoverPNGButton*, 4> ModeButtons();
    void SetBusy(bool on);
    void SetRangeMode(bool on);
    void CaptureRanges();
    // True when the engine runs; false when the run ended at once.
    bool RunOcr();
    void RunFinished(std::vector<std::string> texts);
    void FinishRun();
    void WriteResult(const std::string& text);
    void TipsClosed(bool ok, bool dontShowAgain);

    struct Selector {
        Graphic* graphic;
        Canvas* page;
    };

    std::filesystem::path m_installFolder;
    OcrPanelHost& m_host;
    CSelectLanguageDlg& m_language;
    std::vector<QImage> m_rangeImages;
    std::vector<Selector> m_selectors;
    std::vector<RECT> m_ranges;
    bool m_bRangeSelect = false;
    bool m_bCapture = false;
    RECT m_captureRect{};
    bool m_bBusy = false;
    bool m_bTipsShowing = false;
    std::unique_ptr<COcrTipsDlg> m_pTips;
    std::unique_ptr<OCR::PluginRegistry> m_pRegistry;
    std::thread m_worker;
    std::unique_ptr<QObject> m_relay;
};
