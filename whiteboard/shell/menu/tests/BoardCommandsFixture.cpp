// The fixture's start, apart from its header: the install image's place is the test target's.
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"

void BoardCommandsFixture::SetUp()
{
    AppFixture::SetUp();
    UseInstallImage(BOARDAPP_IMAGE_DIR);
    previousFolder_ = std::filesystem::current_path();
    SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
        messages << text;
        if (answers.empty())
            return int(IDOK);
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    app_ = std::make_unique<CQuorNoteApp>();
    ASSERT_EQ(app_->InitInstance({}), CQuorNoteApp::StartResult::Run);
    // The screen-grab question stays away unless a test asks for it.
    app_->AskFlags().Set(AskConfig::AskCaptureBkGnd, false);
    for (int i = 0; i < 3; ++i)
        Document().OnNewPage();
    ASSERT_EQ(Model().count, 4);
    ASSERT_NE(View(), nullptr);
}
