#pragma once

#include <QString>

#include "scene/EditorSettings.h"

namespace kinemor {

// The settings file Kinemor5.ini, an INI file in the user's configuration folder. The rules for
// its values live in EditorSettings; this only reads and writes the text.
class SettingsFile {
  public:
    // $XDG_CONFIG_HOME/Kinemor5.ini, or ~/.config/Kinemor5.ini without that variable.
    static QString defaultPath();

    explicit SettingsFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    // A missing or unreadable file gives the defaults.
    EditorSettings read() const;
    // False when the file could not be written.
    bool write(const EditorSettings& settings, bool placement) const;

  private:
    QString path_;
};

}  // namespace kinemor
