// The framework reaching into a feature: must not build.
#include "udp/udp_receiver_state.hpp"
