/*
 * Hands the process arguments to runHost and exits with its result.
 */
#include "host/host_application.h"

int main(int argc, char** argv) { return zelvar::host::runHost(argc, argv); }
