/*
 * Checks how a presenter holds one current message: a later one replaces it, clearing removes it,
 * and having a message is tracked apart from its text. The tests build their own presenter, except
 * the last, which only compares the address of the shared one.
 */
#include "ui/AppErrorPresenter.h"
#include "core/Log.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using korvel::AppErrorPresenter;

TEST(AppErrorPresenter, ANewMessageReplacesTheShownOneAndEachIsPrinted)
{
    korvel::log::Silence quiet;
    korvel::log::Capture capture;
    AppErrorPresenter presenter;
    QSignalSpy changed(&presenter, &AppErrorPresenter::messageChanged);

    presenter.present(QStringLiteral("The file type is not supported."));
    presenter.present(QStringLiteral("The device storage is full."));

    EXPECT_EQ(presenter.message(), QStringLiteral("The device storage is full."));
    EXPECT_EQ(changed.count(), 2);
    // The lines are compared as a whole list, so an extra line, a changed order or a lost prefix
    // fails as well.
    EXPECT_EQ(capture.lines(),
        (QStringList { QStringLiteral("[AppError] The file type is not supported."),
            QStringLiteral("[AppError] The device storage is full.") }));
}

TEST(AppErrorPresenter, ClearingLetsTheSameTextShowAgain)
{
    korvel::log::Silence quiet;
    AppErrorPresenter presenter;
    presenter.present(QStringLiteral("Could not switch the theme."));
    presenter.clear();
    EXPECT_FALSE(presenter.hasMessage());

    // The spy starts after the first message and the clear, so the 1 below belongs to the repeated
    // text alone.
    QSignalSpy changed(&presenter, &AppErrorPresenter::messageChanged);
    presenter.present(QStringLiteral("Could not switch the theme."));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(presenter.hasMessage());
}

TEST(AppErrorPresenter, AnEmptyMessageStillCountsAsOne)
{
    korvel::log::Silence quiet;
    AppErrorPresenter presenter;
    // A null string is the emptiest text there is, so hasMessage() cannot be answered by testing
    // the text.
    presenter.present(QString());
    EXPECT_TRUE(presenter.hasMessage());
    EXPECT_EQ(presenter.messageText(), QString());
}

TEST(AppErrorPresenter, SharedIsOneInstance)
{
    EXPECT_EQ(&AppErrorPresenter::shared(), &AppErrorPresenter::shared());
}
