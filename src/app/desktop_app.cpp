/*
 * Describes the application to the widget library: a themed shell with one home page, and an about
 * dialog opened from it. DesktopApp::build gives the shell a pointer to the single DesktopHome,
 * whose build nests a column of widgets in a card and the card in a page frame. The page keeps no
 * state; its look comes from the constants at the top and its texts mostly from the shared
 * application constants. From there control goes on through two buttons, one showing the dialog,
 * the other starting a coroutine that hands the platform's address to the URL launcher.
 */
#include "app/desktop_app.h"

#include <stdexcept>

#include <QUrl>

#include "app/app_constants.h"
#include "async/task.h"
#include "material/about/about_dialog.h"
#include "material/navigation/dialogs.h"
#include "material/shell/stateless_screen.h"
#include "material/widgets/button.h"
#include "material/widgets/card.h"
#include "material/widgets/column.h"
#include "material/widgets/icon.h"
#include "material/widgets/page_frame.h"
#include "material/widgets/text.h"
#include "plugins/url_launcher/url_launcher_platform.h"

namespace zelvar {

namespace {

using material::BuildContext;
using material::Button;

// Light blues around the brand colour; the muted text colour is the brand's own.
constexpr material::color::Argb pageTint = 0xFFEEF4FF;
// Outlines both the card and the emblem's tile, so a change here shows in both.
constexpr material::color::Argb cardOutline = 0xFFD6E2F0;
constexpr material::color::Argb tileFill = 0xFFF2F6FE;
constexpr material::color::Argb titleNavy = 0xFF0B1F3A;
constexpr material::color::Argb mutedText = 0xFF6B7F95;
// Shared by the card and the emblem. The emblem is 90 wide, so a radius of 20 keeps it a rounded
// square; 45 would make it a circle.
constexpr qreal cornerRadius = 20;
// With a padding of 32 on either side, the column inside gets at most 520 - 64 = 456.
constexpr int cardMaxWidth = 520;
constexpr int cardPadding = 32;

QColor qcolor(material::color::Argb argb) { return material::toQColor(argb); }

// A plain function, so that the about button can pass its address and the dialog need not be built
// along with the page. The caller receives ownership.
std::unique_ptr<QWidget> buildAboutDialog(const BuildContext& context) {
  return std::make_unique<material::AboutDialog>(
      context, material::AboutDialog::Options{
                   .application = {.name = appName, .version = appVersion, .legalese = appLegalese},
               });
}

// The application's only page: the home card on a tinted page.
class DesktopHome final : public material::StatelessScreen {
 public:
  // The frame is returned as an owning pointer, while the widgets inside it are handed as raw
  // pointers to the one around them; nothing in this class deletes them.
  std::unique_ptr<QWidget> build(const BuildContext& context) const override {
    return std::make_unique<material::PageFrame>(context, material::PageFrame::Options{
                                                              .background = qcolor(pageTint),
                                                              .body = createHomeCard(context),
                                                              .maxBodyWidth = cardMaxWidth,
                                                              .objectName = "homePage",
                                                          });
  }

 private:
  QWidget* createHomeCard(const BuildContext& context) const {
    // The column comes first because the card takes its finished child. Children are created in
    // the order listed, as a braced list is evaluated from left to right. The gaps add up to 20 +
    // 8 + 28 + 12 + 20 = 88 on top of the padding.
    auto* content = new material::Column({
        .children =
            {
                // The title beside it names the platform; the emblem adds nothing to hear.
                {.widget = createEmblem(context), .alignment = Qt::AlignHCenter, .decorative = true},
                {.widget = createTitle(context), .gapBefore = 20},
                {.widget = createDescription(context), .gapBefore = 8},
                {.widget = createOpenButton(context), .gapBefore = 28},
                {.widget = createAboutButton(context), .gapBefore = 12},
                {.widget = createAddressLine(context), .gapBefore = 20},
            },
        .padding = {cardPadding, cardPadding, cardPadding, cardPadding},
        .objectName = "homeCardContent",
    });
    return new material::Card(context, {
                                           .color = Qt::white,
                                           .radius = cornerRadius,
                                           .outline = qcolor(cardOutline),
                                           .child = content,
                                           .objectName = "homeCard",
                                       });
  }

  // An icon of 50 in a tile of 90 leaves 20 on each side when centred.
  static QWidget* createEmblem(const BuildContext& context) {
    return new material::Card(
        context,
        {
            .color = qcolor(tileFill),
            .radius = cornerRadius,
            .outline = qcolor(cardOutline),
            .size = 90,
            .child = new material::Icon(
                {.name = "school", .size = 50, .color = qcolor(brandColor), .objectName = "emblemIcon"}),
            .objectName = "emblem",
        });
  }

  static QWidget* createTitle(const BuildContext& context) {
    return new material::Text(context, {
                                           .text = appName,
                                           .size = 28,
                                           .weight = 800,
                                           .color = qcolor(titleNavy),
                                           .alignment = Qt::AlignCenter,
                                           .heading = true,
                                           .objectName = "title",
                                       });
  }

  // The one text here that is set to wrap, as a summary can be longer than the card is wide.
  static QWidget* createDescription(const BuildContext& context) {
    return new material::Text(context, {
                                           .text = appSummary,
                                           .size = 14,
                                           .color = qcolor(mutedText),
                                           .alignment = Qt::AlignCenter,
                                           .wrap = true,
                                           .objectName = "description",
                                       });
  }

  // Not static like its neighbours, since the handler calls a member through this. That pointer
  // stays good after build has returned because the only DesktopHome has static storage. The
  // handler drops the Task it gets, so it does not wait for the outcome.
  QWidget* createOpenButton(const BuildContext& context) const {
    return new Button(context, {
                                   .variant = Button::Variant::filled,
                                   .label = "Platformani ochish",
                                   .icon = "open_in_new",
                                   .onPressed = [this] { openWeb(); },
                                   .background = qcolor(brandColor),
                                   // Wider tracking than the outlined label; the same size and
                                   // weight keep to the font the window has loaded already.
                                   .labelStyle =
                                       material::TextStyle{
                                           .size = 14, .weight = 500, .lineHeight = 20, .letterSpacing = 0.4},
                                   .padding = QMargins{24, 8, 24, 8},
                                   .objectName = "openPlatformButton",
                               });
  }

  // The handler runs long after this function has returned, so it holds its own copy of the
  // context; a captured reference would dangle by then.
  static QWidget* createAboutButton(const BuildContext& context) {
    return new Button(context,
                      {
                          .variant = Button::Variant::outlined,
                          .label = "Ilova haqida",
                          .icon = "info",
                          .onPressed = [context] { material::showDialog(context, &buildAboutDialog); },
                          .objectName = "aboutButton",
                      });
  }

  // Shows the same constant that openWeb opens, so the address on the page and the one opened
  // cannot drift apart.
  static QWidget* createAddressLine(const BuildContext& context) {
    return new material::Text(context, {
                                           .text = platformUrl,
                                           .size = 13,
                                           .color = qcolor(mutedText),
                                           .alignment = Qt::AlignCenter,
                                           .objectName = "addressLine",
                                       });
  }

  // Asks whether the platform's address can be opened and, only on a yes, opens it in the
  // desktop's browser. Shows nothing; a failure ends this run only.
  async::Task openWeb() const {
    // Strict mode rejects a malformed address where Qt's default, tolerant mode would try to
    // repair it.
    const QUrl url(QString::fromUtf8(platformUrl), QUrl::StrictMode);
    // Both checks are needed: text without a scheme, such as "host/path", is a valid URL but a
    // relative one, and names nothing a browser could open.
    if (!url.isValid() || url.isRelative())
      throw std::invalid_argument("the platform address is not a valid absolute URL: " +
                                  url.errorString().toStdString());
    // Percent-encoded once and kept in the coroutine's frame, so it survives the suspensions below
    // and the address asked about is exactly the one launched.
    const QString address = url.toString(QUrl::FullyEncoded);
    using url_launcher::UrlLauncherPlatform;
    if (!co_await UrlLauncherPlatform::instance().canLaunch(address)) co_return;
    co_await UrlLauncherPlatform::instance().launch(address, url_launcher::LaunchMode::externalApplication);
  }
};

// The shell gets this object's address, so it must live as long as the shell does; at namespace
// scope it lasts until the program ends. Being constexpr it is also const, hence the const members
// of the class.
constexpr DesktopHome desktopHome{};

}  // namespace

// The context is not used. The theme is derived from the brand colour alone, while the page sets
// its own colours above, so a new brand colour leaves those tints as they are. The button labels
// are literals and do not follow the locale.
material::AppShell DesktopApp::build(const BuildContext&) const {
  return {
      .title = appName,
      .theme = material::Theme::fromSeed(brandColor, appFontFamily),
      .themeAnimation = {.duration = std::chrono::milliseconds(200), .curve = QEasingCurve::Linear},
      .home = &desktopHome,
      .supportedLocales = {QLocale(QLocale::English, QLocale::UnitedStates)},
  };
}

}  // namespace zelvar
