"""LibreOffice Calc, headless, driven through UNO: one process converts
many files as a user opens and saves them."""
import os
import subprocess
import time

import uno
from com.sun.star.beans import PropertyValue


def props(**values):
    out = []
    for k, v in values.items():
        p = PropertyValue()
        p.Name, p.Value = k, v
        out.append(p)
    return tuple(out)


def session(soffice, folder, lang, jobs, failures):
    """One LibreOffice process with `lang` settings converts every job
    (infile, import filter, options, outfile, export filter, options);
    what goes wrong is added to `failures`."""
    profile = os.path.join(folder, "profile-" + lang)
    os.makedirs(os.path.join(profile, "user"), exist_ok=True)
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as f:
        f.write(
            '<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
            f'<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" '
            f'oor:op="fuse"><value>{lang}</value></prop></item>\n'
            f'<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooLocale" '
            f'oor:op="fuse"><value>{lang}</value></prop></item>\n'
            "</oor:items>\n"
        )
    pipe = f"velmar_{os.getpid()}_{lang}"
    office = subprocess.Popen(
        [soffice, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore", "--nologo",
         "--nodefault", f"--accept=pipe,name={pipe};urp;"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env={**os.environ, "HOME": folder})
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        for _ in range(600):
            try:
                context = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
                break
            except Exception:
                if office.poll() is not None:
                    break
                time.sleep(0.1)
        if context is None:
            failures.append(f"LibreOffice ({lang}) nicht erreichbar")
            return
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        for infile, in_filter, in_options, outfile, out_filter, out_options in jobs:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(infile), "_blank", 0,
                                               props(Hidden=True, FilterName=in_filter, FilterOptions=in_options))
            doc.storeToURL(uno.systemPathToFileUrl(outfile),
                           props(FilterName=out_filter, FilterOptions=out_options))
            doc.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the process
    finally:
        try:
            office.wait(timeout=60)
        except subprocess.TimeoutExpired:
            office.kill()
            office.wait()
