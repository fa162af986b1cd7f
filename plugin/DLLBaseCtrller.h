#pragma once
// The plug-in's public boundary: the one export GetController and the controller the
// host drives through its table of virtual operations. Hosts build against this header
// and the platform library, so Variant, wide texts and the class library are the
// process's own.
//
// WideString is UTF-16 (std::u16string); WordBool is 16 bits, -1 true and 0 false.
#include <cstdint>
#include <string>

#include "platform/rtl/Variant.h"

class TObject;

using WordBool = std::int16_t;
constexpr WordBool WordTrue = -1;
constexpr WordBool WordFalse = 0;
using HWND = std::intptr_t;  // 0: no window

class TDLLBaseController;

// Form life events raised to the host.
constexpr std::int32_t evFormCreated = 256;
constexpr std::int32_t evFormShow = 272;
constexpr std::int32_t evFormHide = 288;
constexpr std::int32_t evFormDestroy = 304;
constexpr std::int32_t evReserved = 320;

// Commands of DoCommand.
constexpr std::int32_t cmdPrintConditions = 5;
constexpr std::int32_t cmdPrintDocuments = 6;
constexpr std::int32_t cmdExportPictures = 11;

// The host's event callback: object plus procedure.
struct TControllerEvent {
  void* Data = nullptr;
  void (*Code)(void* data, std::int32_t code, TDLLBaseController* sender) = nullptr;
  bool Assigned() const { return Code != nullptr; }
};

class TDLLBaseController {
 public:
  Variant HostObject;
  std::int32_t ResultCode = 0;
  Variant ResultValue;
  TControllerEvent OnEvent;

  // The table, in the host's order.
  virtual std::u16string GetVersion() = 0;
  virtual WordBool GetVisible() = 0;
  virtual void SetVisible(WordBool Value) = 0;
  virtual HWND GetHandle() = 0;
  virtual std::int32_t Initialize(const Variant& Params) = 0;
  virtual std::int32_t SetParams(const Variant& Params) = 0;
  virtual std::int32_t DoCommand(std::int32_t Command, std::int32_t Reserved, const Variant& Args) = 0;
  virtual Variant ShowModal() = 0;
  virtual void FreeForm() = 0;
  virtual std::int32_t GetInfo(Variant& Info) = 0;
  virtual bool IsEmpty() = 0;
  virtual void DoCreated(TObject*) { FireEvent(evFormCreated); }
  virtual void DoShow(TObject*) { FireEvent(evFormShow); }
  virtual void DoHide(TObject*) { FireEvent(evFormHide); }
  virtual void DoDestroy(TObject*) { FireEvent(evFormDestroy); }
  virtual void DoReserved(TObject*) { FireEvent(evReserved); }
  virtual void FireEvent(std::int32_t Code) {
    if (OnEvent.Assigned()) OnEvent.Code(OnEvent.Data, Code, this);
  }
  virtual void CloseChild() {}
  // Inline, like the whole table, so a host needs nothing of the plug-in but this header.
  virtual ~TDLLBaseController() = default;
};

// The concrete controller class the library hands out; set by the library's start-up.
using TDLLControllerClass = TDLLBaseController* (*)();
extern TDLLControllerClass DLLControllerClass;

// The library's message for a class reference left unset.
std::string NotAssignedMessage(const std::string& name);

extern "C" {
// A new controller; the host deletes it. Raises when the library's start-up did not run.
TDLLBaseController* GetController();
using TGetControllerFunc = TDLLBaseController* (*)();
}
