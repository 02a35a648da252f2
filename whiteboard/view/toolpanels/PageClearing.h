#pragma once
// What the eraser panel's clearings do to one page, each as one undo step of the page's
// document. A clearing that finds nothing to take records nothing: an empty step would
// only make the next Undo do nothing. Locked graphics, and whatever lies in a locked group,
// stay. UI thread only.

#include <QString>
#include <functional>
#include <initializer_list>

class Canvas;
class Graphic;
struct UndoContext;

namespace PageClearing {

// Every unlocked graphic of the type codes, in the order given, as one step with caption;
// false when there was none.
bool RemoveTypes(Canvas& page, std::initializer_list<int> types, const QString& caption);
// The background picture, with its undo record; false when the page has none.
bool RemoveBackgroundPicture(Canvas& page, UndoContext& context);
// Every graphic of the page as one step, each stopped first (videos, sounds, the live camera);
// stopping is told each video before it goes. False when the page was empty.
bool RemoveEveryGraphic(Canvas& page, UndoContext& context, const QString& caption,
    const std::function<void(Graphic*)>& videoRemoved);

} // namespace PageClearing
