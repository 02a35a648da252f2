/*
 * Flattens a selection into the plain graphics that displays and commands work on. addLeaves
 * collects whatever is not a group, addOfType a single type, and both walk down through nested
 * groups. The candidate lists are the second walk repeated for a fixed row of types. The lists
 * hold borrowed pointers, usable only while the graphics live.
 */
#include "whiteboard/view/property/PropertyTargets.h"

#include "canvas/graphics/Graphic.h"

namespace {

void addLeaves(Graphic* g, std::vector<Graphic*>& out)
{
    if (g->type != GRAPHIC_GROUP) {
        out.push_back(g);
        return;
    }
    // An empty group adds nothing, so a selection that is not empty can still have no leaves.
    for (Graphic* child : g->subgraphics)
        addLeaves(child, out);
}

void addOfType(Graphic* g, int type, std::vector<Graphic*>& out)
{
    // Tested before the group check, so a search for GRAPHIC_GROUP would give the outermost groups
    // without looking inside them.
    if (g->type == type) {
        out.push_back(g);
        return;
    }
    if (g->type != GRAPHIC_GROUP)
        return;
    for (Graphic* child : g->subgraphics)
        addOfType(child, type, out);
}

} // namespace

std::vector<Graphic*> PropertyTargets::SelectionLeaves(const std::vector<Graphic*>& selected)
{
    std::vector<Graphic*> leaves;
    for (Graphic* g : selected)
        addLeaves(g, leaves);
    return leaves;
}

std::vector<Graphic*> PropertyTargets::SelectedOfType(const std::vector<Graphic*>& selected, int type)
{
    std::vector<Graphic*> found;
    for (Graphic* g : selected)
        addOfType(g, type, found);
    return found;
}

std::vector<Graphic*> PropertyTargets::SelectedOfTypes(
    const std::vector<Graphic*>& selected, std::initializer_list<int> types)
{
    std::vector<Graphic*> found;
    for (int type : types) {
        const std::vector<Graphic*> ofType = SelectedOfType(selected, type);
        // The type order wins over the selection order: a shape selected before a line comes after
        // it in LineCandidates. A type named twice would add its graphics twice.
        found.insert(found.end(), ofType.begin(), ofType.end());
    }
    return found;
}

bool PropertyTargets::IsTextLike(int type)
{
    return type == GRAPHIC_TEXT || type == GRAPHIC_WEB_LINK || type == GRAPHIC_AUDIO
        || type == GRAPHIC_VOTING_QUESTION || type == GRAPHIC_VOTING_CHOICE;
}

bool PropertyTargets::IsTextLike(const Graphic* graphic)
{
    // Null counts as not text-like, which lets EditedInPlace take null as well.
    return graphic && IsTextLike(graphic->type);
}

bool PropertyTargets::EditedInPlace(const Graphic* graphic)
{
    return IsTextLike(graphic) && graphic->editor && graphic->inPlaceEditing;
}

std::vector<Graphic*> PropertyTargets::ColourCandidates(const std::vector<Graphic*>& selected)
{
    return SelectedOfTypes(selected,
        {GRAPHIC_LINE, GRAPHIC_PEN, GRAPHIC_CHANGING_SHAPE, GRAPHIC_TEXT, GRAPHIC_VOTING_QUESTION,
            GRAPHIC_VOTING_CHOICE, GRAPHIC_WEB_LINK, GRAPHIC_AUDIO});
}

std::vector<Graphic*> PropertyTargets::TextCandidates(const std::vector<Graphic*>& selected)
{
    // The same five types as in IsTextLike; a change to one list belongs in the other.
    return SelectedOfTypes(selected,
        {GRAPHIC_TEXT, GRAPHIC_VOTING_QUESTION, GRAPHIC_VOTING_CHOICE, GRAPHIC_WEB_LINK, GRAPHIC_AUDIO});
}

std::vector<Graphic*> PropertyTargets::LineCandidates(const std::vector<Graphic*>& selected)
{
    return SelectedOfTypes(selected, {GRAPHIC_LINE, GRAPHIC_PEN, GRAPHIC_CHANGING_SHAPE});
}

std::vector<Graphic*> PropertyTargets::ArrowCandidates(const std::vector<Graphic*>& selected)
{
    return SelectedOfTypes(selected, {GRAPHIC_LINE, GRAPHIC_PEN});
}
