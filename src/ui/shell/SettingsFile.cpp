/*
 * Moves settings between an INI file and EditorSettings, which calls back with a section and key
 * for each value. Reading and writing both build the name with keyOf, so a value is found again
 * where it was put.
 */
#include "ui/shell/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace kinemor {

namespace {

// QSettings takes the part before the slash as the INI section: "Capture" and "D16Form" give
// "Capture/D16Form", stored under [Capture].
QString keyOf(std::string_view section, std::string_view key) {
    return QString::fromLatin1(section.data(), static_cast<qsizetype>(section.size())) + '/' +
           QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

QString SettingsFile::defaultPath() {
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path is treated like a missing one.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QDir::homePath() + "/.config";
    return folder + "/Kinemor5.ini";
}

EditorSettings SettingsFile::read() const {
    const QSettings ini(path_, QSettings::IniFormat);
    return EditorSettings::read(
        [&ini](std::string_view section, std::string_view key) -> std::optional<std::string> {
            const QString name = keyOf(section, key);
            // Empty tells EditorSettings that the key is absent, as opposed to present with an
            // empty text.
            if (!ini.contains(name))
                return std::nullopt;
            const QVariant value = ini.value(name);
            // A key written twice or with commas reads as a list; take its first part.
            const QString text = value.typeId() == QMetaType::QStringList
                                     ? value.toStringList().value(0)
                                     : value.toString();
            return text.toStdString();
        });
}

bool SettingsFile::write(const EditorSettings& settings, bool placement) const {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    {
        // A file that does not parse would never be written again: replace it.
        const QSettings damaged(path_, QSettings::IniFormat);
        if (damaged.status() == QSettings::FormatError)
            QFile::remove(path_);
    }
    // Opened after the damaged file is gone. Keys that are not set here keep their values in the
    // file.
    QSettings ini(path_, QSettings::IniFormat);
    settings.write([&ini](std::string_view section, std::string_view key,
                          int value) { ini.setValue(keyOf(section, key), value); },
                   placement);
    // Forces the write now, so the status below includes its outcome.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

}  // namespace kinemor
