#pragma once
// What a document read from a file needs before it is shown: the text boxes take their page's
// zoom and their stored text as the baseline of the next edit, and each page's vote
// information is rebuilt from the question and choices on it (the file keeps only the boxes).

#include <vector>

class Canvas;
class Graphic;
class LxDocument;
class TextGraphic;

// Appends every text-like box under group, at any depth of groups, to list; each gets zoom.
void CollectMediaGraphics(Graphic& group, float zoom, std::vector<TextGraphic*>& list);

// Every page, last first: the text, link and sound boxes on the page and the text-like boxes
// in its groups take the page's zoom and keep their text as the baseline; a question or choice
// found in a group is linked to the page's vote again.
void PrepareTextGraphics(LxDocument& document);

// The page's question text, its answers, their correct marks and the number of choices, from
// the voting boxes directly on the page. A choice whose index lies outside the six answers
// changes no answer.
void RebuildVoteInformation(Canvas& page);

// A page copied from another (a page clone, a page imported from another document): its text
// boxes edit in this program (the page's zoom, their text the baseline), a question and its
// choices are tied to the page's vote.
void PrepareCopiedPage(Canvas& copy);
