#include "Vectors.h"

#include <csignal>

#include "SysUtils.h"

void Error_Vectores_PV_x(int code, const char* /*text*/, int /*count*/, int /*index*/, int /*capacity*/,
                         int /*step*/) {
  // Stop in an attached debugger first, so the misuse can be inspected where it happened.
  if (IsDebuggerPresentAdv()) std::raise(SIGTRAP);
  throw TXErrorVectoresPV(code);
}

void Verifica_Ptr(const void* pointer, int elementSize, int count) {
  if (pointer) return;
  Error_Vectores_PV_x(15, "", count, elementSize, 0, 0);
}
