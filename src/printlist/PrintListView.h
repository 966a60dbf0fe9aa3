#pragma once

#include <QTreeView>

class PrintListModel;

// The report-style view of the print list: one column, header shown, one selected entry at most.
// Positions are 1-based like the model's; 0 means "no entry".
class PrintListView : public QTreeView {
    Q_OBJECT

public:
    static constexpr const char* ToolTipText =
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
        "of window to reveal full names.";

    explicit PrintListView(PrintListModel* model, QWidget* parent = nullptr);

    PrintListModel* list() const { return m_model; }

    // Gives the list its one column; the width is in twips (15 to a pixel).
    void AddColumn(const QString& caption, int widthTwips);

    int SelectedIndex() const;
    void Select(int position);
    void EnsureVisible(int position);
    // The entry under a point in the list's own (viewport) coordinates.
    int HitTest(const QPoint& point) const;

private:
    PrintListModel* m_model;
};
