/*
 * Defines the shared box array BoxCI, with all of its kBoxSlots entries starting at zero.
 */
#include "anim/BoxState.h"

int32_t BoxCI[kBoxSlots] = {};
