/* The interface of a report's server-side controller library.
 *
 * The library is a shared object named after the report's program identifier with the
 * suffix "S.DLL" (QXTR17S.DLL), found in the server's package folders and shipped with
 * its detached Ed25519 signature (the same name + ".sig"); it is loaded for one call
 * only when the signature holds. It exports GetSvrController with C linkage. No
 * exception may leave any of these functions.
 *
 * Texts: the error text of run is 8-bit text in the interface's code page; the message
 * is UTF-16. Both belong to the controller and stay valid until its next call. */
#ifndef QX_SVR_CONTROLLER_H
#define QX_SVR_CONTROLLER_H

#include <stddef.h>
#include <stdint.h>

#define QX_SVR_CONTROLLER_VERSION 1u

typedef struct QxSvrController QxSvrController;

struct QxSvrController {
  /* QX_SVR_CONTROLLER_VERSION; a controller of another version is not called. */
  uint32_t version;
  /* Runs the job: the job array encoded by the automation codec (platform/automation/
   * VariantCodec.h). 0 on success; otherwise *error_text says why (it may be left
   * NULL). */
  int32_t (*run)(QxSvrController* self, const uint8_t* job, size_t job_size, const char** error_text);
  /* The controller's message after a run, *length UTF-16 units (NULL: none). */
  const uint16_t* (*message)(QxSvrController* self, size_t* length);
  /* Frees the controller. */
  void (*destroy)(QxSvrController* self);
};

/* The export: a new controller, or NULL when none could be made. */
typedef QxSvrController* (*QxGetSvrControllerFunction)(void);

#endif
