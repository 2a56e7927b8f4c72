/*
 * Storage for the box state table; every slot starts at 0.
 */
#include "data/BoxState.h"

int32_t BoxCI[kBoxSlots] = {};
