#pragma once
// The run-time designer of the print-format form and its extension fields: what the
// designer glue of TfrmVRBaseFmt (VRBaseFmtDesign.cpp) shares with its tests and with
// the join designer library.
#include <string>

class TComponent;
class TClientDataSet;
class TVRSQLBuilder;

// The join designer library's entry: checks the builder's relation tables through the
// data set (on the provider "pvdTemp") and switches off those that do not run.
using TGetSQLFixedProc = void (*)(TComponent* form, TVRSQLBuilder* builder, TClientDataSet* data);

// The join designer library of an installation: "<root>c_qwbin\JoinDesigner.dll".
std::string JoinDesignerLibraryName(const std::string& rootDir);

// Sizes of the extension components as they are dropped.
inline constexpr int kExtWidth = 100, kExtTextHeight = 13, kExtBarcodeHeight = 105;
