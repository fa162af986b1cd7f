#pragma once
// What a client data set asks of the application server object (its AppServer, in
// process or over the transport). The server implements these methods by name.
//
//   AS_GetRecords(ProviderName, CommandText, Params) -> data packet (DataPacket.h)
//     ProviderName  8-bit text: the provider whose rows are asked for.
//     CommandText   8-bit text: SQL given by the client; '' lets the provider use its
//                   own (or the one of the last AS_DataRequest).
//     Params        Empty, or an array of [name, value] pairs.
//     Unknown providers and failing queries raise; the client sees the message.
//
//   AS_DataRequest(ProviderName, Data) -> Variant
//     Hands the provider data of the client's choosing; a report provider takes Data
//     as the SQL text its next AS_GetRecords runs. The result is the provider's.
#include <string_view>

inline constexpr std::string_view kGetRecordsMethod = "AS_GetRecords";
inline constexpr std::string_view kDataRequestMethod = "AS_DataRequest";
