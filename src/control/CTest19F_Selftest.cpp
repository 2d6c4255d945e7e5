// The self test.
#include "control/CTest19F.h"

void CTest19F::RunSelfTest()
{ }
