/*
 * Makes at most one application object, left alive for the process.
 */
#include "TestApplication.h"

void TestApplication::ensure()
{
    if (!QCoreApplication::instance())
        new TestApplication;
}
