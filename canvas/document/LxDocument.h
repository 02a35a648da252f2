#pragma once
// A whiteboard document: its ordered pages, the undo history, the version of the file read,
// and the program's owner (modified flag) and drawing visitor.
//
// `count` is the page count the index operations trust. insertCanvas, removeCanvas and the
// indexed deleteCanvas keep it in step; after addCanvas and the unindexed deleteCanvas the
// caller adjusts it. It is never allowed past the number of entries.

#include "canvas/document/CCanvasData.h"
#include "canvas/document/CodingObject.h"
#include "canvas/undo/CUndoList.h"

#include <functional>
#include <vector>

namespace paint {
class Image;
}

class CDrawReallyVisitor;
class LxDocumentOwner;
class Subject;

class LxDocument : public CodingObject {
public:
    LxDocument();
    ~LxDocument() override;
    LxDocument(const LxDocument&) = delete;
    LxDocument& operator=(const LxDocument&) = delete;

    std::string className() const override;
    using CodingObject::decode;
    using CodingObject::encode;
    void encode(LxDocArchiver& archiver);
    // 1 when the reader held a document, 0 otherwise, and 0 when the document breaks the
    // reader's budget (Budget().Why() and Error() say how). The last three go to every page
    // created. betweenPages runs after each page but the last, on the reading thread: a long
    // read on the UI thread keeps its windows painted there.
    int decode(LxDocUNArchiver& unarchiver, Subject* frameSource, paint::Image* stillImage,
        const wchar_t* basePath, const std::function<void()>& betweenPages = {});
    int GetVersionA();
    int GetVersionPatch();

    void addCanvas(CCanvasData data);
    // Inserts after the entry at index; -1 appends.
    void insertCanvas(int index, CCanvasData data);
    // Takes the entry out without deleting the page; the caller takes the page over.
    void removeCanvas(int index);
    void deleteCanvas(int index);
    // Deletes the first page; count is left to the caller.
    void deleteCanvas();
    void newCanvas(CCanvasData) { }
    Canvas* GetCanvas(int index);
    CNetWorkPanel* GetNetwork(int index);
    // count when the page is not among the first count entries.
    int GetCanvasIndex(Canvas* canvas);

    CUndoList undoList;
    std::vector<CCanvasData> canvases;
    int32_t count = 0;
    float archiverVersion = 0;
    int32_t windowsPlatform = 1;
    LxDocumentOwner* owner = nullptr; // not owned
    CDrawReallyVisitor* drawVisitor = nullptr; // not owned

private:
    int CheckedCount() const;
    void MarkModified();
    void TakeIn(Canvas* canvas);
};
