/*
 * Describes the class editor's menus as plain item lists and shows such a list as a popup. The
 * builders supply ids, texts and enabled states; TrackEditorMenu turns a list into a QMenu, waits
 * for the user and returns the chosen id. When an environment variable names a log file, the
 * items' places on the screen are appended to it.
 */
#include "manager/ClassEditorMenus.h"

#include "manager/ClassManagementText.h"
#include "platform/ui/CWnd.h"

#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace {

// The ids run first, first + 1, first + 2, so the Excel, txt and csv commands must be consecutive
// in EditorCommand, for export and import alike.
std::vector<EditorMenuItem> FileKinds(UINT first, bool enabled)
{
    return {{first, ClassManagementText(u"ExcelFile", u"Excel file"), enabled, {}},
        {first + 1, ClassManagementText(u"TxtFile", u"txt file"), enabled, {}},
        {first + 2, ClassManagementText(u"CsvFile", u"csv file"), enabled, {}}};
}

void LogShown(const QMenu& menu);

void Fill(QMenu& menu, const std::vector<EditorMenuItem>& items)
{
    for (const EditorMenuItem& item : items) {
        // An item with children becomes a submenu, at any depth, and its own id is dropped, which
        // is why Export and Import carry 0.
        if (!item.items.empty()) {
            QMenu* sub = menu.addMenu(item.text);
            sub->setEnabled(item.enabled);
            Fill(*sub, item.items);
            // A submenu is logged as it opens, where it opened.
            QObject::connect(sub, &QMenu::aboutToShow, sub,
                [sub] { QTimer::singleShot(0, sub, [sub] { LogShown(*sub); }); });
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
}

void LogShown(const QMenu& menu)
{
    const QString log = qEnvironmentVariable("SUITE_MENU_LOG");
    if (log.isEmpty())
        return;
    QFile file(log);
    if (!file.open(QIODevice::Append))
        return;
    for (QAction* action : menu.actions()) {
        // actionGeometry is relative to the menu; adding the popup's position gives screen
        // coordinates.
        const QRect place = menu.actionGeometry(action).translated(menu.pos());
        // The text is filled in last, so a percent sign in it is not taken for a placeholder, and
        // it ends the line because it may hold spaces, as "Save as" does.
        file.write(QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                       .arg(action->data().toUInt())
                       .arg(action->isEnabled() ? 1 : 0)
                       .arg(place.x())
                       .arg(place.y())
                       .arg(place.width())
                       .arg(place.height())
                       .arg(action->text())
                       .toUtf8());
    }
}

} // namespace

// Export and Import open even without a database, but their entries are then greyed, as are Save,
// Save as and Close.
std::vector<EditorMenuItem> FileMenu(bool databaseOpen)
{
    return {
        {EditorCommand::Open, ClassManagementText(u"Open", u"Open"), true, {}},
        {EditorCommand::Save, ClassManagementText(u"Save", u"Save"), databaseOpen, {}},
        {EditorCommand::SaveAs, ClassManagementText(u"Save as", u"Save as"), databaseOpen, {}},
        {0, ClassManagementText(u"Export", u"Export"), true,
            FileKinds(EditorCommand::ExportExcel, databaseOpen)},
        {0, ClassManagementText(u"Import", u"Import"), true,
            FileKinds(EditorCommand::ImportExcel, databaseOpen)},
        {EditorCommand::Close, ClassManagementText(u"Close", u"Close"), databaseOpen, {}},
    };
}

std::vector<EditorMenuItem> EditMenu(bool databaseOpen)
{
    return {
        {EditorCommand::AddClass, ClassManagementText(u"Add", u"Add"), databaseOpen, {}},
        {EditorCommand::RenameClass, ClassManagementText(u"Rename", u"Rename"), databaseOpen, {}},
        {EditorCommand::DeleteClass, ClassManagementText(u"Delete", u"Delete"), databaseOpen, {}},
    };
}

std::vector<EditorMenuItem> GridMenu()
{
    return {
        {EditorCommand::Copy, ClassManagementText(u"Copy", u"Copy"), true, {}},
        {EditorCommand::Paste, ClassManagementText(u"Paste", u"Paste"), true, {}},
        {EditorCommand::Cut, ClassManagementText(u"Cut", u"Cut"), true, {}},
        {EditorCommand::Clear, ClassManagementText(u"Clear", u"Clear"), true, {}},
        {EditorCommand::SelectAll, ClassManagementText(u"SelectAll", u"Select All"), true, {}},
    };
}

UINT TrackEditorMenu(const std::vector<EditorMenuItem>& items, POINT screen, CWnd* owner)
{
    QMenu menu(owner ? owner->GetWidget() : nullptr);
    Fill(menu, items);
    // Runs once exec has started its event loop, by which time the menu has its place on the
    // screen.
    QTimer::singleShot(0, &menu, [&menu] { LogShown(menu); });
    QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
    // 0 means the menu was dismissed, so no command may use that id.
    return chosen ? chosen->data().toUInt() : 0;
}
