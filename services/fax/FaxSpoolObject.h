#pragma once
// What faxspoold serves on each connection: one job at a time into the spool.
//   OpenJob                                  starts a job (refused when the spool is full)
//   AddPage(Bytes)                           a page's picture bytes; gives the page count
//   Submit(Number, Receiver, User, Extra)    queues the job; gives its id
//   Cancel                                   drops the open job
// Texts arrive as wide text or as UTF-8. A job open when the connection ends is dropped.
#include "platform/rtl/Variant.h"
#include "services/fax/FaxSpool.h"

DispatchPtr CreateFaxSpoolObject(TFaxSpool& spool);
