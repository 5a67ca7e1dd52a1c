/*
 * Passes the arguments and the framework's backend factory to run and returns its status.
 */
#include "framework/backends/make_backend.hpp"
#include "lib/run.hpp"

int main(int argc, char** argv) { return velmora::run(argc, argv, &fw::make_backend); }
