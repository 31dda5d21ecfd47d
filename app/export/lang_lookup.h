#pragma once
// The language lookup of the window, handed to exporters that report in the user's language.

#include <QString>
#include <functional>

// The text of an id, empty when unknown.
using LangLookup = std::function<QString(const QString& id)>;
