#pragma once
// Content loading, all of it: project settings, scenes, templates and assets, all JSON under one
// content root. Loading is strict: an unknown type or member, a wrong value kind, a dangling
// reference, malformed JSON or a path leaving the content root is an error naming the file and
// the JSON path, and nothing half-loaded is used. Code that needs one part includes its header.

#include "platform/content/asset_database.h"
#include "platform/content/content_files.h"
#include "platform/content/content_module.h"
#include "platform/content/object_builder.h"
#include "platform/content/object_clone.h"
#include "platform/content/project_file.h"
