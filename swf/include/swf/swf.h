#pragma once

// Everything of the SWF writing library.
#include "swf/action.h"
#include "swf/bitmap.h"
#include "swf/display.h"
#include "swf/filter.h"
#include "swf/font.h"
#include "swf/gradient.h"
#include "swf/input.h"
#include "swf/movie.h"
#include "swf/object.h"
#include "swf/settings.h"
#include "swf/shape.h"
#include "swf/style.h"
#include "swf/text.h"
