#pragma once
// All geometry values and lists.
#include "geometry/lists.h"
#include "geometry/point.h"
#include "geometry/primitives.h"
#include "geometry/value_list.h"
