#pragma once
// The graphics a property panel display or command works on, gathered from the selection.
// Groups count as the graphics inside them; lists keep the selection's order.

#include <initializer_list>
#include <vector>

class Graphic;

class PropertyTargets {
public:
    // Every selected graphic, each group replaced (recursively, in child order) by the
    // graphics at its leaves.
    static std::vector<Graphic*> SelectionLeaves(const std::vector<Graphic*>& selected);
    // Every selected graphic of the type; a selected group of another type contributes its
    // descendants of the type.
    static std::vector<Graphic*> SelectedOfType(const std::vector<Graphic*>& selected, int type);
    // The lists of SelectedOfType, one type after the other.
    static std::vector<Graphic*> SelectedOfTypes(
        const std::vector<Graphic*>& selected, std::initializer_list<int> types);

    // The kinds that carry a rich text with its own character format.
    static bool IsTextLike(int type);
    static bool IsTextLike(const Graphic* graphic);
    // A text-like graphic whose editor is open on the page.
    static bool EditedInPlace(const Graphic* graphic);

    // The candidates of the commands, in the order they are changed.
    static std::vector<Graphic*> ColourCandidates(const std::vector<Graphic*>& selected);
    static std::vector<Graphic*> TextCandidates(const std::vector<Graphic*>& selected);
    static std::vector<Graphic*> LineCandidates(const std::vector<Graphic*>& selected);
    static std::vector<Graphic*> ArrowCandidates(const std::vector<Graphic*>& selected);
};
