#pragma once

#include "account/BrowserSignInFailure.h"
#include "core/Clock.h"
#include "core/ReplySlot.h"
#include "net/LoopbackListener.h"
#include "net/URLOpener.h"

#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

// One sign-in in the browser, up to the provider's answer on the loopback listener: listen on a
// port of 127.0.0.1, open the provider's authorisation address for that port in the browser, and
// wait for the one request that decides, for a cancel, or for five minutes. The first of these
// ends the sign-in; the listener is then closed and everything later is ignored. The provider
// passes its rules in: the address, the page each request gets and what it decides.
template <typename Value, typename ProviderError> class LoopbackSignIn {
public:
    using Failure = BrowserSignInFailure<ProviderError>;
    using Result = std::expected<Value, Failure>;

    static constexpr Nanos timeout = std::chrono::seconds(300);

    // The page a request gets, and the result it ends the sign-in with (none: keep waiting).
    struct Verdict {
        LoopbackListener::Page page = LoopbackListener::Page::failure;
        std::optional<Result> decision;
    };

    struct Rules {
        QStringList wanted; // the query names the judge reads
        // The authorisation address for the listener's port; none when it cannot be formed.
        std::function<std::optional<QUrl>(quint16 port)> authorizationAddress;
        std::function<Verdict(const RedirectRequest& request, quint16 port)> judge;
        ProviderError listenerFailed;
        ProviderError invalidAuthURL;
        ProviderError timedOut;
        ProviderError userCancelled;
    };

    // `activeCancelHandler` is set to a closure that ends this sign-in with the provider's
    // userCancelled; it stays set after the end, when calling it does nothing.
    static QCoro::Task<Result> run(Rules rules, URLOpener& browser, std::function<void()>& activeCancelHandler)
    {
        auto attempt = std::make_shared<Attempt>();
        const std::weak_ptr<Attempt> weak = attempt;

        auto judge = [weak, judgeRule = rules.judge](const RedirectRequest& request) -> LoopbackListener::Reply {
            const auto current = weak.lock();
            if (!current)
                return {};
            Verdict verdict = judgeRule(request, current->listener->port());
            if (!verdict.decision)
                return { verdict.page, {} };
            return { verdict.page, [weak, result = *std::move(verdict.decision)] {
                        if (const auto ended = weak.lock())
                            ended->finish(result);
                    } };
        };
        attempt->listener = std::make_unique<LoopbackListener>(rules.wanted, std::move(judge));
        const auto listening = attempt->listener->listen();
        if (!listening)
            co_return std::unexpected(Failure(listening.error()));

        auto ticket = attempt->slot.arm();
        activeCancelHandler = [weak, cancelled = rules.userCancelled] {
            if (const auto current = weak.lock())
                current->finish(std::unexpected(Failure(cancelled)));
        };
        QObject::connect(attempt->listener.get(), &LoopbackListener::failed, attempt->listener.get(),
            [weak](const LoopbackListenerError& error) {
                if (const auto current = weak.lock())
                    current->finish(std::unexpected(Failure(error)));
            });
        attempt->timeout = Clock::instance().callAfter(timeout, [weak, timedOut = rules.timedOut] {
            if (const auto current = weak.lock())
                current->finish(std::unexpected(Failure(timedOut)));
        });

        // Ready: the address is built now, with the port the system gave and the settings of this
        // moment. Whether a browser really opened is not known; the time-out or a cancel ends the
        // wait when none did.
        const quint16 port = *listening;
        if (port == 0) {
            attempt->finish(std::unexpected(Failure(rules.listenerFailed)));
        } else if (const auto address = rules.authorizationAddress(port)) {
            browser.open(*address);
        } else {
            attempt->finish(std::unexpected(Failure(rules.invalidAuthURL)));
        }

        Result result = co_await ticket;
        co_return result;
    }

private:
    struct Attempt {
        std::unique_ptr<LoopbackListener> listener;
        ReplySlot<Result> slot;
        Clock::TimerId timeout = 0;
        bool finished = false;

        // One-shot: the first result ends the sign-in and closes the listener.
        void finish(Result result)
        {
            if (finished)
                return;
            finished = true;
            listener->close();
            Clock::instance().cancel(timeout);
            slot.resolve(std::move(result));
        }
    };
};

} // namespace korvel
