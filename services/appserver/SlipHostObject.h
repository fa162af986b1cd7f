#pragma once
// "SlipHost.Class1" as an automation object: the methods of TSlipHost by name, with
// the providers' AS_GetRecords and AS_DataRequest.
#include "platform/rtl/Variant.h"
#include "services/appserver/SlipHost.h"

inline constexpr const char* kSlipHostProgId = "SlipHost.Class1";

DispatchPtr CreateSlipHostObject(const TSlipHostConfig& config);

// Registers "SlipHost.Class1" for CreateOleObject; every object created takes its
// settings from the environment at that moment (SlipHostConfigFromEnvironment).
void RegisterSlipHost();
