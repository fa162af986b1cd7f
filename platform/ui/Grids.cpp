/*
 * Keeps a grid's column and row counts, its fixed columns and rows, and its current cell
 * consistent with one another, and publishes them as properties. After each of the count,
 * fixed-count and position setters, the fixed count is below the total count and the current cell
 * lies in the non-fixed part. The string grid adds a table of texts that follows the counts: its
 * overrides let the base setter correct the value first, then resize the table.
 */
#include "platform/ui/Grids.h"

#include <algorithm>

#include "platform/ui/Publish.h"

QX_PUBLISHED(TCustomGrid) {}

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 320, 120);
  SetInputDefaults();
}

// Fewer columns (rows) than fixed ones lower the fixed count.
void TCustomGrid::SetColCount(int value) {
  colCount_ = std::max(value, 1);
  // The order matters: the current column is clamped against the fixed count just lowered. With 5
  // columns, 2 of them fixed, and column 4 current, a value of 2 leaves 1 fixed column and column
  // 1 current.
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
}

void TCustomGrid::SetRowCount(int value) {
  rowCount_ = std::max(value, 1);
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
}

void TCustomGrid::SetFixedCols(int value) {
  if (value < 0 || value >= colCount_) throw EInvalidOperation("Fixed column count must be less than column count");
  fixedCols_ = value;
  // Newly fixed columns push the current cell right. The check above keeps value at most colCount_
  // - 1, so the result is still a real column.
  col_ = std::max(col_, fixedCols_);
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= rowCount_) throw EInvalidOperation("Fixed row count must be less than row count");
  fixedRows_ = value;
  row_ = std::max(row_, fixedRows_);
}

// The bounds passed to clamp are in order because the fixed count is always below the total.
void TCustomGrid::SetCol(int value) { col_ = std::clamp(value, fixedCols_, colCount_ - 1); }
void TCustomGrid::SetRow(int value) { row_ = std::clamp(value, fixedRows_, rowCount_ - 1); }

QX_PUBLISHED(TDrawGrid) {
  PublishStd(p, "Align Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
  PublishInputDefaults(p);
  // The setter is virtual, so a call through this member pointer on a TStringGrid runs the
  // override and resizes its texts as well.
  p.Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
  p.Property("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth).Default(64);
  p.Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight).Default(24);
  p.Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
  p.Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
  p.Property("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions)
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  p.Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
  PublishStd(p, "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

QX_PUBLISHED(TStringGrid) {}

// The counts start from member initialisers without a setter call, so the table must be sized here
// before Cells can index it.
TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) { ResizeCells(ColCount(), RowCount()); }

// Texts in cells that remain are kept, those cut off are lost, and new cells are empty. Going from
// 5 columns to 3 and back to 5 leaves columns 3 and 4 blank.
void TStringGrid::ResizeCells(int cols, int rows) {
  cells_.resize(static_cast<std::size_t>(rows));
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(cols));
}

void TStringGrid::SetColCount(int value) {
  TDrawGrid::SetColCount(value);
  // Reads the count back instead of using value, since the base setter raises anything below 1 to
  // 1.
  ResizeCells(ColCount(), RowCount());
}

void TStringGrid::SetRowCount(int value) {
  TDrawGrid::SetRowCount(value);
  ResizeCells(ColCount(), RowCount());
}

std::string TStringGrid::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
    throw EInvalidOperation("Grid index out of range (" + std::to_string(col) + ", " + std::to_string(row) + ")");
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
}
