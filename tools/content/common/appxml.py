"""What the content files of every pack share: the element writer, the app's colours, splash names
and settings, the head of data.xml up to its letters and its tail, a bingo question, the result
tiers and a ride set. The packs' make_xml.py fill in their letters, words and texts."""
from xml.sax.saxutils import escape, quoteattr

BASE_URL = "https://abcplay.example"
COLORS = [("AColor0", "#e51b86"), ("AColor1", "#f37e20"), ("AColor2", "#7f2984"), ("AColor3", "#099acc"),
          ("AColor4", "#2e2c7b"), ("AColor5", "#7bc042"), ("AColor6", "#c22126"), ("AColor7", "#f3ea2b"),
          ("AppBarBackgroundColor", "#f0a30a")]
SPLASH = ["SplashScreen480", "SplashScreen6x9", "SplashScreen600", "SplashScreen768", "SplashScreen1024"]
POPPING_SECONDS = 60
GUNS = 4


def el(tag, body="", **attrs):
    a = "".join(f" {k}={quoteattr(v)}" for k, v in attrs.items())
    return f"<{tag}{a}>{escape(body)}</{tag}>"


def audio(path, text):
    return el("Audio", path, text=text)


def data_head(language, comment, page_rows, menu, elements=()):
    """The lines of data.xml up to and with <AlphabetDataRoot>: `page_rows` are (group, page, name,
    source, path, text) rows of the pages' assets, `menu` (label, colour) pairs, `elements` (name,
    text) pairs of the activities' own elements."""
    groups = []
    for group, page_name, name, source, path, text in page_rows:
        if not groups or groups[-1][0] != group:
            groups.append((group, page_name, []))
        kind = {"picture": "Image"}.get(source, "MusicLoop" if path.startswith("Music/") and
                                        name.startswith(("LoopMusic", "GridBackground")) else "Audio")
        groups[-1][2].append(el("Asset", name=name, path=path, type=kind, text=text).replace("></Asset>", "/>"))

    o = ['<?xml version="1.0" encoding="utf-8"?>',
         f"<!-- {comment} -->",
         "<App>",
         "  " + el("Language", language),
         "  " + el("AppTitle", "ABC Play")]
    o += ["  " + el(s, "AppImages/slash.jpg") for s in SPLASH]
    o += ["  " + el("AppBackgroundImage", "AppImages/AppBg.jpg"),
          "  " + el("AppTitleImage", "AppImages/AppTitle.png"),
          "  " + el("LaunchAudio", "Music/launch.mp3")]
    o += ["  " + el(name, text) for name, text in elements]
    o += ["  <Colors>"]
    o += ["    " + el("Color", c, Key=k) for k, c in COLORS]
    o += ["  </Colors>", "  <Pages>"]
    page_id = 0

    def page(group, name, assets, extra):
        nonlocal page_id
        page_id += 1
        o.append(f"    <PageGroup name={quoteattr(group)}>")
        o.append(f"      <Page name={quoteattr(name)} id=\"{page_id}\">")
        o.append("        " + el("PageUrl", name))
        if assets:
            o.append("        <Assets>")
            o.extend("          " + a for a in assets)
            o.append("        </Assets>")
        else:
            o.append("        <Assets/>")
        o.extend("        " + e for e in extra)
        o.append("      </Page>")
        o.append("    </PageGroup>")

    for group, name, assets in groups:
        if group == "MainScreen":
            page(group, name, assets, [el("FeedbackURL", f"{BASE_URL}/feedback")])
            page("MenuBar", "MoreApps", [], [
                el("RateUsURL", f"{BASE_URL}/rate"),
                el("FacebookURL", f"{BASE_URL}/facebook"),
                el("TwitterURL", f"{BASE_URL}/twitter"),
                "<Apps>",
                "  <App>" + el("ImageURL", "AppImages/App1.png") + el("AppURL", f"{BASE_URL}/apps/1") + "</App>",
                "  <App>" + el("ImageURL", "AppImages/App2.png") + el("AppURL", f"{BASE_URL}/apps/2") + "</App>",
                "</Apps>"])
        else:
            page(group, name, assets, [])
    o += ["  </Pages>", "  <Menu>"]
    o += ["    <MenuItem>" + el("Name", label, bgColor=color) + "</MenuItem>" for label, color in menu]
    o += ["  </Menu>", "  <AlphabetDataRoot>"]
    return o


def data_tail():
    """The lines of data.xml after its letters."""
    return ["  </AlphabetDataRoot>",
            "  <ConfigurationValues>",
            f'    <Configuration name="PoppingTime" value="{POPPING_SECONDS}"/>',
            f'    <Configuration name="Guns" value="{GUNS}"/>',
            "  </ConfigurationValues>",
            "  <BalloonValues>",
            "    " + el("Display", "#Word.ImageUrl#"),
            "  </BalloonValues>",
            "</App>"]


def bingo_question(qid, text, display, audios, option_display, options, loop_all, answers):
    """One <Question> of bingo.xml; `audios`, `options` and `answers` are (path, text) pairs."""
    q = [f'  <Question id="{qid}">',
         "    " + el("Text", text),
         "    " + el("Display", display),
         "    <Audios>"]
    q += ["      " + audio(p, t) for p, t in audios]
    q += ["    </Audios>",
          "    <OptionTemplate>",
          "      <Option>",
          "        " + el("Display", option_display)]
    if options:
        q.append("        <AudioTemplate>")
        q += ["          " + audio(p, t) for p, t in options]
        q.append("        </AudioTemplate>")
    else:
        q.append("        <AudioTemplate/>")
    q += ["      </Option>",
          "    </OptionTemplate>",
          "    <AnswerTemplate>",
          f'      <AudioTemplate LoopAll="{loop_all}">']
    q += ["        " + audio(p, t) for p, t in answers]
    q += ["      </AudioTemplate>", "    </AnswerTemplate>", "  </Question>"]
    return q


def bingo_result(tiers):
    """The <Result> of bingo.xml from (tier, [(path, text), ...]) pairs."""
    o = ["  <Result>"]
    for tier, entries in tiers:
        o += [f"    <{tier}>", "      <AudioTemplate>"]
        o += ["        " + audio(p, t) for p, t in entries]
        o += ["      </AudioTemplate>", f"    </{tier}>"]
    o.append("  </Result>")
    return o


def ride_set(number, first):
    """One set of five letters of ride.xml, from letter id `first`."""
    return [f'  <LetterSequence id="{number}">',
            "    " + el("DisplayTemplate", "#Letter.ImageURL#"),
            "    <AudioTemplate>",
            "      " + audio("#Letter.Audios.AudioLetter#", "#Letter.Name"),
            "    </AudioTemplate>",
            "    " + el("FirstLetterId", str(first)),
            "    " + el("LastLetterId", str(first + 4)),
            "  </LetterSequence>"]
