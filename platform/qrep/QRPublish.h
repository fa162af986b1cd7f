/*
 * Registers the properties that printed controls have in common, so that each control's publisher
 * needs one call. PublishLabel builds on PublishPrintable and adds the print event of labels. The
 * accessors belong to TControl, TQRPrintable and TQRCustomLabel, so the class being published must
 * derive from the ones used.
 */
#pragma once
// The published properties every printed control shares, for the controls' publishers.
#include "platform/qrep/QRCtrls.h"
#include "platform/ui/Publish.h"

template <class T>
void PublishPrintable(TPublisher<T>& p) {
  PublishStd(p, "Color Enabled Font ParentFont Visible");
  // Color is named in the call above and published here with white as its default.
  p.Property("Color", &TControl::Color, &TControl::SetColor).Type("TColor").Default(clWhite);
  p.Property("Alignment", &TQRPrintable::Alignment, &TQRPrintable::SetAlignment).Default(taLeftJustify);
  p.Property("AlignToBand", &TQRPrintable::AlignToBand, &TQRPrintable::SetAlignToBand).Default(false);
  p.Property("AutoSize", &TQRPrintable::AutoSize, &TQRPrintable::SetAutoSize).Default(true);
  p.Property("AutoStretch", &TQRPrintable::AutoStretch, &TQRPrintable::SetAutoStretch).Default(false);
  p.Property("WordWrap", &TQRPrintable::WordWrap, &TQRPrintable::SetWordWrap).Default(true);
  p.Property("Transparent", &TQRPrintable::Transparent, &TQRPrintable::SetTransparent).Default(true);
  p.Property("Frame", &TQRPrintable::Frame, &TQRPrintable::SetFrame);
}

template <class T>
void PublishLabel(TPublisher<T>& p) {
  PublishPrintable(p);
  p.Property("OnPrint", &TQRCustomLabel::OnPrint);
}
