// The QML module org.zelvar.rain: `import org.zelvar.rain 1.0`, then `Rain {}`.

#include <QQmlExtensionPlugin>
#include <QtQml>

#include "platform/plasma/rain_item.h"

namespace zelvar {

class RainPlugin final : public QQmlExtensionPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

 public:
  void registerTypes(const char* uri) override { qmlRegisterType<RainItem>(uri, 1, 0, "Rain"); }
};

}  // namespace zelvar

#include "rain_plugin.moc"
