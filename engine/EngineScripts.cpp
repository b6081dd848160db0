#include "engine/EngineScripts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringBuilder>

namespace {

// The page's links come in parts, so that the window lists the first while
// the page reads the rest: reading href for each link is the page's slowest
// step by far. The first call takes a snapshot of the links (the page may
// change them meanwhile, but not the list's order), each call reads one part
// of it and says where the next begins. A snapshot is held in the page's
// isolated world until its last part is read, and gives way to the next
// listing: an older listing's calls then answer null. querySelectorAll finds
// SVG's <a> too, which document.links leaves out, hence the element test.
//
// A part's targets cross to this process as one text, a line each, not as an
// array that the engine converts element by element. Even as one text the way
// back costs by the character, and neighbouring links mostly share the start
// of their address: each line holds how many characters a target shares with
// the one before it, a space, and the rest ("41 7.html"). A shared part never
// ends between the two halves of a surrogate pair, which would not survive
// the way back. The engine gives each href as a serialized address, in ASCII
// and without line breaks; should one hold a line break all the same, the
// part's targets come back as an array.
const auto LinkPartScript = QStringLiteral(R"(((listing, from, count) => {
  if (from === 0)
    globalThis.linkListing = {
      listing,
      nodes: document.querySelectorAll('a[href], area[href]'),
      total: document.links.length,
    };
  const held = globalThis.linkListing;
  if (!held || held.listing !== listing)
    return null;
  const nodes = held.nodes;
  const end = Math.min(nodes.length, from + count);
  const targets = [];
  for (let i = from; i < end; ++i) {
    const node = nodes[i];
    if (node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement)
      targets.push(node.href);
  }
  const last = end >= nodes.length;
  if (last)
    delete globalThis.linkListing;
  const answer = {total: held.total, next: end, last, targets};
  const lines = new Array(targets.length);
  let previous = '';
  for (let i = 0; i < targets.length; ++i) {
    const target = targets[i];
    if (target.includes('\n'))
      return answer;
    const limit = Math.min(target.length, previous.length);
    let shared = 0;
    while (shared < limit && target.charCodeAt(shared) === previous.charCodeAt(shared))
      ++shared;
    if (shared > 0 && shared < target.length && (target.charCodeAt(shared - 1) & 0xFC00) === 0xD800)
      --shared;
    lines[i] = shared + ' ' + target.substring(shared);
    previous = target;
  }
  answer.targets = lines.join('\n');
  return answer;
})(%1, %2, %3))");

// The first part is a screenful many times over; later parts are larger,
// as each call has a cost of its own.
constexpr qsizetype FirstLinks = 2000;
constexpr qsizetype LinksPerPart = 20000;

QStringList linkTargetsFromLines(QStringView text)
{
    QStringList targets;
    if (text.isEmpty())
        return targets;
    targets.reserve(text.count(u'\n') + 1);
    QString previous;
    for (const QStringView line : qTokenize(text, u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        const qsizetype shared = space < 0 ? 0 : qBound(qsizetype(0), line.left(space).toLongLong(), previous.size());
        previous = QStringView(previous).left(shared) % line.mid(space + 1);
        targets.append(previous);
    }
    return targets;
}

} // namespace

namespace EngineScripts {

QString jsonArgument(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString zoomScript(const QString &zoomText)
{
    return QStringLiteral("(function (zoom) {"
                          "  if (!document.body) return 'The page has no body to zoom';"
                          "  document.body.style.zoom = zoom;"
                          "  return '';"
                          "})(%1)")
        .arg(jsonArgument(zoomText));
}

std::optional<QString> zoomError(const QVariant &answer)
{
    if (!answer.isValid())
        return QStringLiteral("The page refused the zoom");
    if (const QString error = answer.toString(); !error.isEmpty())
        return error;
    return std::nullopt;
}

QString linkPartScript(quint64 listing, qsizetype from)
{
    return LinkPartScript.arg(listing).arg(from).arg(from == 0 ? FirstLinks : LinksPerPart);
}

std::optional<qsizetype> nextLinkPart(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    // No answer (a page replaced, a newer listing) ends the listing.
    if (map.isEmpty() || map.value(QStringLiteral("last")).toBool())
        return std::nullopt;
    return map.value(QStringLiteral("next")).toLongLong();
}

LinkPart linkPartFromAnswer(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    LinkPart part;
    part.total = map.value(QStringLiteral("total")).toLongLong();
    part.last = !nextLinkPart(answer);
    const QVariant targets = map.value(QStringLiteral("targets"));
    part.targets = targets.typeId() == QMetaType::QString ? linkTargetsFromLines(targets.toString())
                                                          : targets.toStringList();
    return part;
}

} // namespace EngineScripts
