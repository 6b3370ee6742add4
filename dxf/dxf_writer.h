#pragma once
// The ASCII DXF writer of the road-path and result exports: HEADER with the
// code page (ANSI_932) and the extents, TABLES (nine line types, one text style, the layers) and ENTITIES
// (LINE, ARC, TEXT). Lines end with CR LF; names and texts are UTF-8 inside
// and CP932 in the file; numbers never depend on the locale.
//
// The file is built in memory and streamed to a temporary file beside the
// target; WriteEnd renames it over the target only when every write, the sync
// and the close succeeded, so a failed or abandoned export never leaves a
// partial file under the target's name.
#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/lists.h"
#include "dxf/layer_format.h"

// Answer of ConfirmOverwrite. Callers go on for 1, 2 and 3 and stop for 0.
enum OverwriteAnswer : int {
    kOverwriteCancelled = 0,  // the user gave up the output (message shown)
    kOverwriteReplace = 1,    // replace the existing file
    kOverwriteNewName = 2,    // the user chose another name; the path was replaced
    kOverwriteNewFile = 3,    // no file of that name yet
};

class CDXFWriter {
public:
    CDXFWriter();
    virtual ~CDXFWriter();
    CDXFWriter(const CDXFWriter&) = delete;
    CDXFWriter& operator=(const CDXFWriter&) = delete;

    double dLineTypeScale = 1.0;  // group 48 of every LINE and ARC

    // Prepares the output for path (UTF-8 file-system name). False when no
    // temporary file can be made beside it, or when the path names something
    // other than a regular file (a device or folder is never replaced).
    bool Open(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    // Header, tables and the start of the entities. The name list may be null
    // (no LAYER table); the writer takes it over.
    void WriteHead(CDPoint extMin, CDPoint extMax, std::unique_ptr<std::vector<std::string>> layerNames);

    void WriteLines(const CDLineList& lines, const CDXFLayerFormat& format);
    // As WriteLines, leaving out lines whose length is exactly 0.
    void WriteLinesSkipZero(const CDLineList& lines, const CDXFLayerFormat& format);
    // Arcs of radius exactly 0 are left out; a circle is an ARC from 0 to 360.
    void WriteArcs(const CDArcList& arcs, const CDXFLayerFormat& format);
    void WriteTexts(const CDTextList& texts, const CDXFLayerFormat& format, double widthFactor);

    // Ends the file and puts it in place. True only when the whole file reached
    // the disk under the target name; on false the target is as it was before.
    bool WriteEnd();

    // The pieces of WriteHead, in file order.
    void BeginSection();
    void EndSection();
    void WriteHeaderSection(CDPoint extMin, CDPoint extMax);
    void WriteTablesName();
    void WriteLineTypeTable();
    void WriteStyleTable();
    void WriteLayerTable(const std::vector<std::string>* layerNames);
    void BeginEntities();

private:
    void Group(const char* code, std::string_view value);
    void GroupReal(const char* code, double v);
    void WriteLine(const CDLine& line, std::string_view layer, std::string_view lineType, int colour);
    void FlushIfLarge();
    bool Flush();
    void Abandon();

    int fd_ = -1;
    bool failed_ = false;
    std::string target_;
    std::string temp_;
    std::string buf_;
};

// Proposes "<stem><suffix>.<extension>" for a document path (UTF-8), the stem
// being the path without the extension of its file name. An empty path shows
// the "save first" message and gives false; a file name without an extension
// gives false without a message (the caller then uses its own default name).
bool MakeOutputPath(const std::string& documentPath, const std::string& extension,
                    std::string& result, const std::string& suffix);

// Protects an existing file: asks whether to replace it, else offers the save
// dialog (path replaced on OK), else reports the output as cancelled.
OverwriteAnswer ConfirmOverwrite(std::string& path);
