// Test double of PackageLister: answers from data the test sets and records what it was asked.
package com.lanesplit.game;

import android.app.Activity;
import java.util.HashMap;
import java.util.Map;

public final class PackageLister {
    private static final Map<String, String> lists = new HashMap<>();
    public static int density = 0;
    public static String lastPrefix = "";
    public static Activity lastActivity;
    public static String lastToast = "";
    public static int lastToastLength = 0;
    public static int toastsShown = 0;
    public static int toastsEnded = 0;

    public static String GetPackageList(Activity activity, String prefix) {
        lastActivity = activity;
        lastPrefix = prefix;
        String list = lists.get(prefix);
        return list == null ? "" : list;
    }

    public static int GetDensity(Activity activity) {
        lastActivity = activity;
        return density;
    }

    public static void DisplayToast(Activity activity, String text, int length) {
        lastActivity = activity;
        lastToast = text;
        lastToastLength = length;
        toastsShown++;
    }

    public static void ForceEndToast() {
        toastsEnded++;
    }

    // Set-up and read-back for the test.
    public static void SetList(String prefix, String list) {
        lists.put(prefix, list);
    }

    public static void SetDensity(int value) {
        density = value;
    }

    public static String LastActivityName() {
        return lastActivity == null ? "" : lastActivity.name;
    }

    public static String Throws() {
        throw new IllegalStateException("thrown on purpose");
    }

    public static String LastPrefix() {
        return lastPrefix;
    }

    public static String LastToast() {
        return lastToast + "|" + lastToastLength + "|" + toastsShown + "|" + toastsEnded;
    }
}
