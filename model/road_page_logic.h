#pragma once
// What the road page and its turning-point dialog do to the manager's road
// points, without a window: the rows of the point list, editing, inserting and
// deleting points, the imports and exports, and the check before the page may
// be left. The page edits the manager's points in place (no copy, no undo);
// Changed() tells whoever runs the page that the road is not what it was.
#include <string>
#include <vector>

class CLocusManeger;

// Messages of the insert and delete buttons.
inline constexpr const char* kRoadInsertNoRowMessage = "挿入する位置を選択して下さい";
inline constexpr const char* kRoadInsertBeforeStartMessage = "起点より前に挿入する事は出来ません";
inline constexpr const char* kRoadDeleteNoRowMessage = "削除する行を選択して下さい";
inline constexpr const char* kRoadDeleteEndMessage = "起点、終点は削除できません";

// One row of the point list: name, X, Y and turning radius.
struct RoadListRow {
    std::string name;
    std::string x;
    std::string y;
    std::string radius;
    bool operator==(const RoadListRow&) const = default;
};

// The name column of point index of count points.
std::string RoadPointRowName(int index, int count);

// The fields of the turning-point dialog, in its member order.
struct TurnPointValues {
    double m_dX = 0.0;      // m
    double m_dRadius = 0.0; // m
    double m_dY = 0.0;      // m
};

class CRoadPageLogic {
public:
    // manager: the document's manager; not owned, may be null (no rows).
    explicit CRoadPageLogic(CLocusManeger* manager = nullptr) : m_pManager(manager) {}

    void SetManager(CLocusManeger* manager) { m_pManager = manager; }
    CLocusManeger* Manager() const { return m_pManager; }

    int Count() const;
    // One row per point; a missing point keeps its row with its name only.
    std::vector<RoadListRow> Rows() const;

    // Editing point index: the values the dialog opens with (false when there
    // is no such point), and what OK stores. The start and end points keep
    // radius 0 whatever was typed.
    bool ValuesOf(int index, TurnPointValues* out) const;
    bool ApplyEdit(int index, const TurnPointValues& v);

    // Inserting before the selected row (-1: none): CanInsert shows the
    // button's message and returns false when the dialog may not open;
    // Insert puts the new point at that index and returns the row to select.
    bool CanInsert(int selected) const;
    int Insert(int selected, const TurnPointValues& v);
    // Deleting the selected bend point; shows the button's message and returns
    // false when the row may not be deleted.
    bool Delete(int selected);

    // The imports and exports are the manager's, with all their dialogs and
    // messages. Whatever an import returns, the caller rebuilds its rows.
    bool ImportDxf();
    bool ImportClipboard();
    void ExportDxf();
    void ExportClipboard();

    // The check before the page is left or its sheet confirmed: the manager's
    // start/end radius rule (its own message), then at least three points
    // (the road rule's message). False: the page must stay.
    bool CanLeave() const;

    bool Changed() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }

private:
    CLocusManeger* m_pManager = nullptr;
    bool m_bChanged = false;
};
