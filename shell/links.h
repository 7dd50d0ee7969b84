#pragma once
// The maker's addresses, in one place: the web page the About box and the
// information window link to, the mail address, and the page that answers
// with the station's public address between two apostrophes.

#include <QString>
#include <QUrl>

namespace links {

inline const QString kWebAddress = QStringLiteral("www.zorwerk.example");
inline const QString kMailAddress = QStringLiteral("info@zorwerk.example");
inline const QString kMailSubject = QStringLiteral("Anfrage zur Zorwerk Einheit");
inline const QString kPublicAddressUrl = QStringLiteral("http://www.zorwerk.example/ip.php");

// The web page as the browser opens it.
inline QUrl webUrl()
{
    return QUrl(QStringLiteral("http://") + kWebAddress);
}

// A new mail to the maker with the fixed subject.
inline QUrl mailUrl()
{
    QUrl url(QStringLiteral("mailto:") + kMailAddress);
    url.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(kMailSubject)));
    return url;
}

} // namespace links
