/*
 * Follows a file chooser request to its result: how filter strings are read, where the answer
 * comes from, and which Qt dialog is built. The scripted tests write answer files into a temporary
 * directory and name them in environment variables; calls to ChooseFile() then use up the lines in
 * turn, so the order of the calls matters. A question about overwriting goes on to the message box
 * code, which has its own answer file and log. An installed presenter is asked before the answer
 * file. The last test builds dialogs without running them and looks at their settings and layout.
 */
#include "platform/ui/FileChooser.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(FileFilters, AreReadFromTheDialogFilterStrings)
{
    struct Case {
        const char* filters;
        std::vector<FileFilter> parsed;
    };
    // A filter string is a row of label and pattern pairs split by bars, and an empty label ends
    // it, so "ignored|*.x" after the double bar is dropped. Several patterns are split at
    // semicolons, "*.*" becomes "*", and a label without a pattern gives no filter.
    const Case cases[] = {
        {"Zel Database (*.db)|*.db||", {{"Zel Database (*.db)", {"*.db"}}}},
        {"All Files (*.*)|*.*|", {{"All Files (*.*)", {"*"}}}},
        {"Image and Video Files (*.bmp,*.jpg,*.gif,*.avi)|*.bmp;*.jpg;*.gif;*.avi|bmp Files(*.bmp)|*.bmp||",
            {{"Image and Video Files (*.bmp,*.jpg,*.gif,*.avi)", {"*.bmp", "*.jpg", "*.gif", "*.avi"}},
                {"bmp Files(*.bmp)", {"*.bmp"}}}},
        {"avi(*.avi)|*.avi||ignored|*.x", {{"avi(*.avi)", {"*.avi"}}}},
        {"No pattern||", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFileFilters(QString::fromUtf8(c.filters)), c.parsed) << c.filters;

    // Qt reads the patterns from inside the brackets and wants spaces between them, so the label's
    // own bracket text is replaced by the parsed patterns. With no label the bare pattern is the
    // whole filter.
    EXPECT_EQ(QtNameFilter({"Image and Video Files (*.bmp,*.jpg)", {"*.bmp", "*.jpg"}}),
        QStringLiteral("Image and Video Files (*.bmp *.jpg)"));
    EXPECT_EQ(QtNameFilter({"All Files (*.*)", {"*"}}), QStringLiteral("All Files (*)"));
    EXPECT_EQ(QtNameFilter({"", {"*.kbx"}}), QStringLiteral("*.kbx"));
}

// A program run without a person: its dialogs take the lines of the answer files in order.
class ScriptedDialogsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override
    {
        // Environment variables belong to the whole process, so left in place they would steer
        // later tests towards files that are deleted with the directory.
        unsetenv("SUITE_FILE_DIALOG_ANSWERS");
        unsetenv("SUITE_MESSAGE_BOX_ANSWERS");
        unsetenv("SUITE_MESSAGE_BOX_LOG");
    }

    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    void Write(const char* name, const QString& text) const
    {
        // The file is closed when this object goes out of scope, so the text is on disk before any
        // dialog code opens it.
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    void Answer(const char* variable, const char* name, const QString& lines) const
    {
        // The file is written before the variable names it; the final 1 lets setenv replace an
        // earlier value.
        Write(name, lines);
        setenv(variable, Path(name).toLocal8Bit().constData(), 1);
    }

    QTemporaryDir dir_;
};

TEST_F(ScriptedDialogsTest, FileDialogsTakeTheirAnswersInOrderUntilTheFileEnds)
{
    Write("class.db", "x");
    // Five lines for the first five calls: an existing file, a cancel, a missing file, a name
    // without extension and a folder. The last ends in a carriage return and a line feed, and
    // neither may become part of the path.
    Answer("SUITE_FILE_DIALOG_ANSWERS", "answers",
        Path("class.db") + u'\n' + "cancel\n" + Path("missing.db") + u'\n' + Path("capture") + u'\n'
            + dir_.path() + "\r\n");
    FileChooserRequest open;
    open.filters = QStringLiteral("Zel Database (*.db)|*.db||");
    open.defaultExtension = QStringLiteral("db");
    open.fileMustExist = true;
    FileChooserRequest save;
    save.kind = FileChooserKind::Save;
    // The first extension in the list is the default one, so "capture" becomes "capture.bmp". The
    // filter index of 2 does not choose "jpg"; it only comes back in the result.
    save.defaultExtension = QStringLiteral("bmp|jpg|gif|avi");
    save.filterIndex = 2;
    FileChooserRequest folder;
    folder.kind = FileChooserKind::Folder;

    EXPECT_EQ(ChooseFile(open), (FileChooserResult{Path("class.db"), false, 1}));
    EXPECT_FALSE(ChooseFile(open)) << "cancel";
    // This refusal still uses up its line, since the next call gets "capture".
    EXPECT_FALSE(ChooseFile(open)) << "a file that must exist and does not";
    EXPECT_EQ(ChooseFile(save), (FileChooserResult{Path("capture.bmp"), false, 2}))
        << "the default extension";
    const auto chosenFolder = ChooseFile(folder);
    ASSERT_TRUE(chosenFolder);
    EXPECT_EQ(chosenFolder->path, QDir::cleanPath(dir_.path()));
    // All five lines are used by now. Running out counts as a cancel, so a scripted run cannot
    // stop at a dialog that nobody answers.
    EXPECT_FALSE(ChooseFile(open)) << "no line left";
    EXPECT_FALSE(ChooseFile(save));
}

TEST_F(ScriptedDialogsTest, OverwriteIsAskedInAMessageBoxThatItsAnswersAnswer)
{
    Write("lesson.avi", "x");
    // The first line lacks its extension. It has to be added before the check for an existing
    // file, or "lesson" would seem free and no question would be asked.
    Answer("SUITE_FILE_DIALOG_ANSWERS", "files",
        Path("lesson") + u'\n' + Path("lesson.avi") + u'\n' + Path("new.avi"));
    Answer("SUITE_MESSAGE_BOX_ANSWERS", "boxes-answers", "No\nYes\n");
    setenv("SUITE_MESSAGE_BOX_LOG", Path("boxes").toLocal8Bit().constData(), 1);
    FileChooserRequest save;
    save.kind = FileChooserKind::Save;
    save.defaultExtension = QStringLiteral("avi");
    save.overwritePrompt = true;

    EXPECT_FALSE(ChooseFile(save)) << "No: the file is kept";
    EXPECT_EQ(ChooseFile(save), (FileChooserResult{Path("lesson.avi"), false, 1})) << "Yes";
    EXPECT_EQ(ChooseFile(save), (FileChooserResult{Path("new.avi"), false, 1})) << "nothing to ask";
    QFile log(Path("boxes"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Three files were chosen but only two questions logged, because new.avi does not exist. Each
    // entry is the caption, a tab, the text and a line feed.
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
        QStringLiteral("Save As\tlesson.avi already exists. Do you want to replace it?\n").repeated(2));
}

TEST_F(ScriptedDialogsTest, LoggedMessageBoxesTakeTheirAnswersInOrder)
{
    // The small "no" must answer the second box just as "No" would, so the names of the buttons
    // are compared without regard to case.
    Answer("SUITE_MESSAGE_BOX_ANSWERS", "answers", "Cancel\nno\nYes\nOK\n");
    setenv("SUITE_MESSAGE_BOX_LOG", Path("boxes").toLocal8Bit().constData(), 1);
    const QString caption = QStringLiteral("boardapp");
    struct Case {
        UINT type;
        int answer;
    };
    // The third box has no Yes: it gets its first button; once the file ends, so does each box.
    for (const Case c : {Case{MB_OKCANCEL, int(IDCANCEL)}, Case{MB_YESNOCANCEL, IDNO}, Case{MB_OK, int(IDOK)},
             Case{MB_OKCANCEL, int(IDOK)}, Case{MB_YESNO, IDYES}, Case{MB_OKCANCEL, int(IDOK)}})
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("Save?"), caption, c.type), c.answer) << c.type;
}

TEST_F(ScriptedDialogsTest, ATestsPresenterComesBeforeTheAnswerFile)
{
    // Were this line read, the result would be empty; getting a path proves that the presenter
    // came first.
    Answer("SUITE_FILE_DIALOG_ANSWERS", "answers", "cancel\n");
    Write("chosen.kbx", "x");
    FileChooserRequest seen;
    SetFileChooserPresenter([&](const FileChooserRequest& request) {
        seen = request;
        // Returned without an extension on purpose of the check below: "chosen" must come back as
        // "chosen.kbx", so a presenter's answer is completed like a scripted one.
        return std::optional(Path("chosen"));
    });
    FileChooserRequest open;
    open.title = QStringLiteral("Open");
    open.defaultExtension = QStringLiteral("kbx");
    const auto chosen = ChooseFile(open);
    // Removed before the assertion, because a failed ASSERT leaves the test at once and the
    // presenter would keep references to dead locals.
    SetFileChooserPresenter(nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, Path("chosen.kbx"));
    EXPECT_EQ(seen.title, QStringLiteral("Open"));
}

TEST(FileDialog, IsTheNonNativeDialogTheRequestDescribes)
{
    FileChooserRequest open;
    open.filters = QStringLiteral(
        "Image and Video Files (*.bmp,*.jpg)|*.bmp;*.jpg|bmp Files(*.bmp)|*.bmp|All Files (*.*)|*.*||");
    // The index counts from one, so 2 selects the second filter, "bmp Files".
    open.filterIndex = 2;
    open.defaultExtension = QStringLiteral("bmp|jpg");
    open.fileMustExist = true;
    open.hideReadOnly = false;
    QWidget* made = nullptr;
    // Remembers the widget it creates. The second MakeFileDialog() call below runs it again, so
    // from then on made is the preview of the second dialog.
    open.makePreview = [&](QWidget* parent) { return made = new QLabel(parent); };
    auto dialog = MakeFileDialog(open, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(),
        QStringList({"Image and Video Files (*.bmp *.jpg)", "bmp Files (*.bmp)", "All Files (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("bmp Files (*.bmp)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("bmp"));
    // The box is there because hideReadOnly was turned off; the save dialog further down, made
    // from a default request, has none.
    EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->window(), dialog.get());
    // Beside the list it spans the rows; below it, the columns.
    const auto placeOf = [](QFileDialog& shown, QWidget* preview) {
        // The preview is placed in the grid layout of Qt's own dialog, which is reachable only
        // because the native one is turned off.
        auto* grid = qobject_cast<QGridLayout*>(shown.layout());
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(preview), &row, &column, &rows, &columns);
        // Read below by position: 0 and 1 are the row and column, 2 and 3 the spans, 4 and 5 the
        // size of the whole grid.
        return std::array{row, column, rows, columns, grid->rowCount(), grid->columnCount()};
    };
    const auto beside = placeOf(*dialog, made);
    EXPECT_EQ(beside[0], 0);
    // Indexes start at zero, so the last column is the column count less one.
    EXPECT_EQ(beside[1], beside[5] - 1) << "the last column";
    open.previewBelow = true;
    auto below = MakeFileDialog(open, nullptr);
    const auto under = placeOf(*below, made);
    EXPECT_EQ(under[0], under[4] - 1) << "the last row";
    EXPECT_EQ(under[1], 0);
    EXPECT_EQ(under[3], under[5]) << "across every column";

    FileChooserRequest save;
    save.kind = FileChooserKind::Save;
    auto saveDialog = MakeFileDialog(save, nullptr);
    EXPECT_EQ(saveDialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(saveDialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox")));
    FileChooserRequest folder;
    folder.kind = FileChooserKind::Folder;
    EXPECT_EQ(MakeFileDialog(folder, nullptr)->fileMode(), QFileDialog::Directory);
}

} // namespace
