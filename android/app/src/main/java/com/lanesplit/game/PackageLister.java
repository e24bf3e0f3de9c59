// The game's Java side of the installed-apps filter, called from native code through JNI
// (JarLoader): installed packages by name prefix, the display density, and toasts.
// Built only by the Android build. On Android 11 and later the manifest must declare the
// packages it may see (a <queries> element naming the publisher's apps), or the list is empty.
package com.lanesplit.game;

import android.app.Activity;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.os.Handler;
import android.os.Looper;
import android.widget.Toast;

import java.util.List;

public final class PackageLister {
    private static Toast currentToast;

    private PackageLister() {}

    // Names of installed packages that begin with `prefix`, each followed by ","; "" when none.
    public static String GetPackageList(Activity activity, String prefix) {
        if (activity == null || prefix == null || prefix.isEmpty()) return "";
        StringBuilder out = new StringBuilder();
        try {
            List<PackageInfo> packages = activity.getPackageManager().getInstalledPackages(0);
            for (PackageInfo info : packages) {
                if (info.packageName != null && info.packageName.startsWith(prefix)) {
                    out.append(info.packageName).append(',');
                }
            }
        } catch (RuntimeException e) {
            return "";  // the package manager died or refused: nothing is filtered
        }
        return out.toString();
    }

    // The display density in dots per inch.
    public static int GetDensity(Activity activity) {
        if (activity == null) return 0;
        return activity.getResources().getDisplayMetrics().densityDpi;
    }

    // Shows `text` as a toast; a length of 5 or more is a long toast, less a short one.
    public static void DisplayToast(final Activity activity, final String text, final int length) {
        if (activity == null) return;
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                if (currentToast != null) currentToast.cancel();
                currentToast = Toast.makeText(activity, text, length >= 5 ? Toast.LENGTH_LONG : Toast.LENGTH_SHORT);
                currentToast.show();
            }
        });
    }

    // Ends the toast that is showing, if any.
    public static void ForceEndToast() {
        new Handler(Looper.getMainLooper()).post(new Runnable() {
            @Override
            public void run() {
                if (currentToast != null) {
                    currentToast.cancel();
                    currentToast = null;
                }
            }
        });
    }
}
