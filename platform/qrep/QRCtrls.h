#pragma once
// The controls printed on bands: labels, data texts (also ID data texts that print a
// code's text), expressions (totals), memos, system data, images and shapes.
//
// While a band prints, each of its enabled controls first takes its value (PrepareValue:
// the text through OnPrint, the lines it wraps into), which tells how tall it wants to
// be (a stretching control may make its band grow), and then draws itself onto the
// page canvas (Print).
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/qrep/QRExpr.h"
#include "platform/qrep/QuickRpt.h"

class TQRPrintContext;

// The frame lines of a band or control around `rect` (printer pixels).
void DrawQRFrame(TQRPrintContext& context, const TQRFrame& frame, const TRect& rect);

QX_EVENT_TYPE(TQRLabelOnPrintEvent, void(TObject* Sender, std::string& Value));

class TQRPrintable : public TGraphicControl {
  QX_CLASS(TQRPrintable, TGraphicControl)
  explicit TQRPrintable(TComponent* owner);
  ~TQRPrintable() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value) { alignment_ = value; }
  // Place the control at the band's left, right or centre by Alignment when printing.
  bool AlignToBand() const { return alignToBand_; }
  void SetAlignToBand(bool value) { alignToBand_ = value; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  // Grow downwards (and the band with it) when the wrapped text needs more lines.
  bool AutoStretch() const { return autoStretch_; }
  void SetAutoStretch(bool value) { autoStretch_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  TQRFrame* Frame() const { return frame_.get(); }
  void SetFrame(TQRFrame* frame) { frame_->Assign(frame); }

  TQRCustomBand* ParentBand() const;
  TQuickRep* ParentReport() const;

  // Called once per print of the band: takes the value; the height the control needs in
  // printer pixels (its designed height unless it stretches).
  virtual int PrepareValue(TQRPrintContext& context);
  // Draws the control with its top-left corner at `origin` (printer pixels); `height`
  // is its printed height.
  virtual void Print(TQRPrintContext& context, TPoint origin, int height);
  // The generation started or ended (totals reset, expressions prepared).
  virtual void ReportStarting(TQRPrintContext&) {}
  virtual void ReportEnded() {}
  // A detail row was printed (totals add it).
  virtual void RowPrinted() {}

 protected:
  void DrawFrame(TQRPrintContext& context, const TRect& rect) const;
  void FillBackground(TQRPrintContext& context, const TRect& rect) const;

 private:
  TAlignment alignment_ = taLeftJustify;
  bool alignToBand_ = false;
  bool autoSize_ = true;
  bool autoStretch_ = false;
  bool wordWrap_ = true;
  bool transparent_ = true;
  std::unique_ptr<TQRFrame> frame_;
};

// A control that prints text: its value through OnPrint, wrapped to its width when
// WordWrap is set.
class TQRCustomLabel : public TQRPrintable {
  QX_CLASS(TQRCustomLabel, TQRPrintable)
  explicit TQRCustomLabel(TComponent* owner);

  TQRLabelOnPrintEvent OnPrint;
  // The text of the last print and its lines.
  const std::string& PrintedText() const { return printed_; }
  const std::vector<std::string>& PrintedLines() const { return lines_; }

  int PrepareValue(TQRPrintContext& context) override;
  void Print(TQRPrintContext& context, TPoint origin, int height) override;

 protected:
  // The text before OnPrint.
  virtual std::string ValueText(TQRPrintContext& context);

 private:
  std::string printed_;
  std::vector<std::string> lines_;
  int lineHeight_ = 0;
};

class TQRLabel : public TQRCustomLabel {
  QX_CLASS(TQRLabel, TQRCustomLabel)
  using TQRCustomLabel::TQRCustomLabel;

 protected:
  std::string ValueText(TQRPrintContext&) override { return Caption(); }
};

// The text of a field of a data set; a field that is missing prints empty.
class TQRDBText : public TQRCustomLabel {
  QX_CLASS(TQRDBText, TQRCustomLabel)
  explicit TQRDBText(TComponent* owner);
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet) { SetComponentRef(this, dataSet_, dataSet); }
  const std::string& DataField() const { return dataField_; }
  void SetDataField(const std::string& field) {
    dataField_ = field;
    fieldsGeneration_ = 0;
  }
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  std::string ValueText(TQRPrintContext& context) override;
  std::string FieldText() const;

 private:
  TField* Field() const;
  TDataSet* dataSet_ = nullptr;
  std::string dataField_;
  // The field of that name, looked up once per opening of the data set for every row.
  mutable TField* field_ = nullptr;
  mutable std::uint64_t fieldsGeneration_ = 0;  // of the data set when field_ was found
};

// A data text that prints the text its Items give the field's code ("code=text"); a
// code without an item prints as read.
class TQRDBIDText : public TQRDBText {
  QX_CLASS(TQRDBIDText, TQRDBText)
  explicit TQRDBIDText(TComponent* owner);
  TStrings* Items() const { return items_.get(); }
  void SetItems(TStrings* items);

 protected:
  std::string ValueText(TQRPrintContext& context) override;

 private:
  std::unique_ptr<TStrings> items_;
};

// The value of an expression; a total when it sums. ResetAfterPrint starts the sums
// again after each print.
class TQRExpr : public TQRCustomLabel {
  QX_CLASS(TQRExpr, TQRCustomLabel)
  explicit TQRExpr(TComponent* owner);
  ~TQRExpr() override;
  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& expression) { expression_ = expression; }
  bool ResetAfterPrint() const { return resetAfterPrint_; }
  void SetResetAfterPrint(bool value) { resetAfterPrint_ = value; }

  void ReportStarting(TQRPrintContext& context) override;
  void ReportEnded() override;
  void RowPrinted() override;
  void Print(TQRPrintContext& context, TPoint origin, int height) override;

 protected:
  std::string ValueText(TQRPrintContext& context) override;

 private:
  std::string expression_;
  bool resetAfterPrint_ = false;
  std::unique_ptr<TQREvaluator> evaluator_;
};

class TQRMemo : public TQRCustomLabel {
  QX_CLASS(TQRMemo, TQRCustomLabel)
  explicit TQRMemo(TComponent* owner);
  TStrings* Lines() const { return lines_.get(); }
  void SetLines(TStrings* lines);

 protected:
  std::string ValueText(TQRPrintContext& context) override;

 private:
  std::unique_ptr<TStrings> lines_;
};

QX_ENUM(TQRSysDataType, qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle, qrsDetailCount, qrsDetailNo);

// Values of the run: date and time, the report page number, the title, row counts;
// the control's Text goes before the value.
class TQRSysData : public TQRCustomLabel {
  QX_CLASS(TQRSysData, TQRCustomLabel)
  explicit TQRSysData(TComponent* owner);
  TQRSysDataType Data() const { return data_; }
  void SetData(TQRSysDataType data) { data_ = data; }

 protected:
  std::string ValueText(TQRPrintContext& context) override;

 private:
  TQRSysDataType data_ = qrsTime;
};

class TQRImage : public TQRPrintable {
  QX_CLASS(TQRImage, TQRPrintable)
  explicit TQRImage(TComponent* owner);
  ~TQRImage() override;
  TBitmap* Picture() const { return picture_.get(); }
  void SetPicture(TBitmap* picture) { picture_->Assign(picture); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value) { stretch_ = value; }
  bool Center() const { return center_; }
  void SetCenter(bool value) { center_ = value; }
  void Print(TQRPrintContext& context, TPoint origin, int height) override;

 private:
  std::unique_ptr<TBitmap> picture_;
  bool stretch_ = false;
  bool center_ = false;
};

QX_ENUM(TQRShapeType, qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft,
        qrsRoundRect);

class TQRShape : public TQRPrintable {
  QX_CLASS(TQRShape, TQRPrintable)
  explicit TQRShape(TComponent* owner);
  ~TQRShape() override;
  TQRShapeType Shape() const { return shape_; }
  void SetShape(TQRShapeType shape) { shape_ = shape; }
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* pen) { pen_->Assign(pen); }
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* brush) { brush_->Assign(brush); }
  void Print(TQRPrintContext& context, TPoint origin, int height) override;

 private:
  TQRShapeType shape_ = qrsRectangle;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
};
