#pragma once
// Grids: a table of cells with fixed rows and columns at the top and left, a current
// cell (Col, Row), and for string grids a text per cell.
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

QX_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
        goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor,
        goThumbTracking);
QX_SET(TGridOptions, TGridOption);

class TCustomGrid : public TCustomControl {
  QX_CLASS(TCustomGrid, TCustomControl)
  explicit TCustomGrid(TComponent* owner);

  // At least 1; fewer than the fixed columns (rows) lower the fixed count.
  int ColCount() const { return colCount_; }
  virtual void SetColCount(int value);
  int RowCount() const { return rowCount_; }
  virtual void SetRowCount(int value);
  // Fixed rows and columns stay below the counts (EInvalidOperation otherwise).
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int value);
  // The current cell, kept among the non-fixed cells.
  int Col() const { return col_; }
  void SetCol(int value);
  int Row() const { return row_; }
  void SetRow(int value);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int value) { defaultColWidth_ = value; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value) { defaultRowHeight_ = value; }
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions value) { options_ = value; }
  bool WantsKey(Word key) const override { return key == VK_TAB && options_.Contains(goTabs); }

 private:
  int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1, col_ = 1, row_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
};

class TDrawGrid : public TCustomGrid {
  QX_CLASS(TDrawGrid, TCustomGrid)
  using TCustomGrid::TCustomGrid;
};

class TStringGrid : public TDrawGrid {
  QX_CLASS(TStringGrid, TDrawGrid)
  explicit TStringGrid(TComponent* owner);

  // '' for a cell outside the grid; writing outside it raises EInvalidOperation.
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& text);
  void SetColCount(int value) override;
  void SetRowCount(int value) override;

 private:
  void ResizeCells(int cols, int rows);
  std::vector<std::vector<std::string>> cells_;  // [row][col]
};
