/*
 * Asks for alignment, size or scale by passing the present values to the dialog responder as
 * comma-separated numbers and parsing its answer. The three public functions share AskNumbers,
 * then check ranges and write the caller's variables only when every value passes.
 */
#include "platform/designer/DesignerDialogs.h"

#include <charconv>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"

namespace {

// The dialog's numbers once confirmed; empty when cancelled or not `count` numbers.
std::vector<int> AskNumbers(TDialogKind kind, const char* caption, std::vector<int> values) {
  TDialogRequest request;
  request.Kind = kind;
  request.Caption = caption;
  request.Buttons = {{mbOK, "OK", true, false}, {mbCancel, "Cancel", false, true}};
  // The values 3, 80, 0 and 25 go out as "3,80,0,25"; the answer comes back in request.Value in
  // the same form.
  for (std::size_t i = 0; i < values.size(); ++i) request.Value += (i ? "," : "") + std::to_string(values[i]);
  if (!AskDialogResponder(request) || request.Answer != mbOK) return {};
  std::vector<int> read;
  const char* p = request.Value.data();
  const char* end = p + request.Value.size();
  while (p < end) {
    int v = 0;
    auto [next, ec] = std::from_chars(p, end, v);
    // from_chars skips no blanks, so "1, 2" counts as cancelled.
    if (ec != std::errc()) return {};
    read.push_back(v);
    p = next;
    if (p < end && *p++ != ',') return {};
  }
  if (read.size() != values.size()) return {};
  return read;
}

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

bool AlignWasChanged(THorzAlignment& horizontal, TVertAlignment& vertical) {
  const std::vector<int> v = AskNumbers(TDialogKind::DesignAlign, "Alignment", {horizontal, vertical});
  // A non-empty result has as many numbers as were asked for, so v[1] exists once v is not empty.
  if (v.empty() || !InRange(v[0], haNone, haCenterInWindow) || !InRange(v[1], vaNone, vaCenterInWindow)) return false;
  horizontal = static_cast<THorzAlignment>(v[0]);
  vertical = static_cast<TVertAlignment>(v[1]);
  return true;
}

bool SizeWasChanged(TSizeMode& widthMode, int& width, TSizeMode& heightMode, int& height) {
  const std::vector<int> v = AskNumbers(TDialogKind::DesignSize, "Size", {widthMode, width, heightMode, height});
  // Width and height must not be negative even when their mode does not use them.
  if (v.empty() || !InRange(v[0], smNone, smValue) || !InRange(v[2], smNone, smValue) || v[1] < 0 || v[3] < 0)
    return false;
  widthMode = static_cast<TSizeMode>(v[0]);
  width = v[1];
  heightMode = static_cast<TSizeMode>(v[2]);
  height = v[3];
  return true;
}

bool ReadScaleFactor(int& percent) {
  const std::vector<int> v = AskNumbers(TDialogKind::DesignScale, "Scale", {percent});
  // The same limits as in ScaleSelection, which raises outside them.
  if (v.empty() || !InRange(v[0], 25, 400)) return false;
  percent = v[0];
  return true;
}
