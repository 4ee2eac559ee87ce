// The readable text form of a skin: its parser and its writer, for callers that use both.
#pragma once

#include "ui/skin/form_text_parser.h"
#include "ui/skin/form_text_writer.h"
